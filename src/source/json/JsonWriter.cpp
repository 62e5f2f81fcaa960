/*
 * Turns a parsed value into compact JSON text. WriteString copies each run of bytes that need no
 * escape in one append and decides at each stop byte, using a table chosen by the style.
 * WriteValue walks containers depth-first with an explicit stack of open containers. It writes
 * object names through NameViewAt and children through ElementAt; scalars, and values missing
 * inside a container, go through AppendScalar.
 */
#include "source/json/JsonWriter.h"

#include <vector>

#include "base/Utf8.h"

namespace lumbrix {

namespace {

// Bytes that end a run of characters copied unchanged: controls, the three escaped
// characters and the start of a multi-byte sequence (whose code point decides).
struct TEscapeTable {
  bool FStop[256] = {};
  constexpr explicit TEscapeTable(bool plainUtf8) {
    for (int c = 0; c < 32; ++c) {
      FStop[c] = true;
    }
    FStop[static_cast<unsigned char>('"')] = true;
    FStop[static_cast<unsigned char>('\\')] = true;
    // Escaped style also stops at "/" and at every byte from 0x80. PlainUtf8 returns before adding
    // them, so non-ASCII runs are copied as they are.
    if (plainUtf8) {
      return;
    }
    FStop[static_cast<unsigned char>('/')] = true;
    for (int c = 0x80; c < 256; ++c) {
      FStop[c] = true;
    }
  }
};
constexpr TEscapeTable kEscape(false);
// Only what JSON requires: the quote, the backslash and the controls.
constexpr TEscapeTable kEscapeUtf8(true);

void AppendUnicodeEscape(std::string& out, unsigned unit) {
  static const char kHex[] = "0123456789ABCDEF";
  const char text[6] = {
      '\\',           'u', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15],
      kHex[unit & 15]};
  out.append(text, 6);
}

// Anything but a string, number or boolean is written as null, which covers null itself and also
// no value.
void AppendScalar(const TdwsJSONValue& value, std::string& out, TJsonTextStyle style) {
  switch (value.Kind()) {
    case jvkString:
      TdwsJSONWriter::WriteString(value.AsText(), out, style);
      break;
    case jvkNumber:
    case jvkBoolean:
      out.append(value.AsText());
      break;
    default:
      out.append("null");
      break;
  }
}

// FNext is the index of the next child to write; FCount is the child count, taken once when the
// container opens.
struct TOpenContainer {
  TdwsJSONValue FValue;
  std::size_t FNext;
  std::size_t FCount;
  bool FIsObject;
};

}  // namespace

void TdwsJSONWriter::WriteString(std::string_view text, std::string& out, TJsonTextStyle style) {
  const TEscapeTable& escape = style == TJsonTextStyle::PlainUtf8 ? kEscapeUtf8 : kEscape;
  out.push_back('"');
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t runStart = 0;
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (!escape.FStop[c]) {
      ++i;
      continue;
    }
    out.append(text.data() + runStart, i - runStart);
    if (c >= 0x80) {
      char32_t cp = 0;
      const std::size_t length = DecodeUtf8Char(text.substr(i), cp);
      if (length == 0) {
        // Not UTF-8: keep the byte as it is rather than lose it.
        out.push_back(static_cast<char>(c));
        ++i;
      } else if (cp <= 0xFF) {
        out.append(text.data() + i, length);
        i += length;
      } else if (cp <= 0xFFFF) {
        AppendUnicodeEscape(out, static_cast<unsigned>(cp));
        i += length;
      } else {
        AppendUnicodeEscape(out, HighSurrogateOf(cp));
        AppendUnicodeEscape(out, LowSurrogateOf(cp));
        i += length;
      }
      runStart = i;
      continue;
    }
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '/':
        out.append("\\/");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\t':
        out.append("\\t");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\r':
        out.append("\\r");
        break;
      default:
        AppendUnicodeEscape(out, c);
        break;
    }
    ++i;
    runStart = i;
  }
  out.append(text.data() + runStart, n - runStart);
  out.push_back('"');
}

void TdwsJSONWriter::WriteValue(const TdwsJSONValue& value, std::string& out,
                                TJsonTextStyle style) {
  if (!value) {
    return;
  }
  if (!value.IsContainer()) {
    AppendScalar(value, out, style);
    return;
  }
  // Explicit stack: a document nested thousands deep must not exhaust the call stack.
  std::vector<TOpenContainer> open;
  auto openContainer = [&](const TdwsJSONValue& container) {
    const bool isObject = container.Kind() == jvkObject;
    out.push_back(isObject ? '{' : '[');
    open.push_back(TOpenContainer{container, 0, container.Count(), isObject});
  };
  openContainer(value);
  // Each pass writes one child of the innermost open container or closes it. A container child is
  // pushed and written in full before its parent's next child. Example: {"a":[1]} writes {, "a":,
  // [, 1, ], } in that order.
  while (!open.empty()) {
    TOpenContainer& top = open.back();
    if (top.FNext == top.FCount) {
      out.push_back(top.FIsObject ? '}' : ']');
      open.pop_back();
      continue;
    }
    const std::size_t index = top.FNext++;
    // A comma before every child but the first.
    if (index > 0) {
      out.push_back(',');
    }
    if (top.FIsObject) {
      WriteString(top.FValue.NameViewAt(index), out, style);
      out.push_back(':');
    }
    const TdwsJSONValue child = top.FValue.ElementAt(index);
    if (child.IsContainer()) {
      openContainer(child);  // may move `top`; not used afterwards
    } else {
      AppendScalar(child, out, style);
    }
  }
}

}  // namespace lumbrix

#include "base/Utf8.h"

#include <cstdint>
#include <cstring>

namespace lumbrix {

namespace {

// Windows-1252 bytes 0x80..0x9F; the five unassigned ones map to the C1 control of the
// same number, as the platform's converter does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t Cp1252ToCodePoint(unsigned char byte) {
  return (byte >= 0x80 && byte < 0xA0) ? char32_t(kCp1252High[byte - 0x80]) : char32_t(byte);
}

// Length of the well-formed UTF-8 sequence starting at p (at least one byte before end),
// or 0 when the bytes there are not one.
std::size_t ValidSequenceLength(const unsigned char* p, const unsigned char* end) {
  const unsigned char b0 = p[0];
  if (b0 < 0x80) {
    return 1;
  }
  const std::size_t avail = static_cast<std::size_t>(end - p);
  auto cont = [&](std::size_t i) { return i < avail && (p[i] & 0xC0) == 0x80; };
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    return cont(1) ? 2 : 0;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!cont(1) || !cont(2)) {
      return 0;
    }
    if (b0 == 0xE0 && p[1] < 0xA0) {
      return 0;  // overlong
    }
    if (b0 == 0xED && p[1] >= 0xA0) {
      return 0;  // surrogate
    }
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) {
      return 0;
    }
    if (b0 == 0xF0 && p[1] < 0x90) {
      return 0;  // overlong
    }
    if (b0 == 0xF4 && p[1] >= 0x90) {
      return 0;  // above U+10FFFF
    }
    return 4;
  }
  return 0;
}

// Offset of the first byte that does not start a well-formed sequence, or text.size().
std::size_t FirstInvalidUtf8(std::string_view text) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* p = begin;
  const unsigned char* end = begin + text.size();
  while (p < end) {
    // Runs of ASCII are the common case: test eight bytes at a time.
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if (word & 0x8080808080808080ull) {
        break;
      }
      p += 8;
    }
    if (p >= end) {
      break;
    }
    const std::size_t n = ValidSequenceLength(p, end);
    if (n == 0) {
      return static_cast<std::size_t>(p - begin);
    }
    p += n;
  }
  return text.size();
}

void AppendRepaired(std::string& out, std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  while (p < end) {
    const std::size_t n = ValidSequenceLength(p, end);
    if (n > 0) {
      out.append(reinterpret_cast<const char*>(p), n);
      p += n;
    } else {
      AppendUtf8(out, Cp1252ToCodePoint(*p));
      ++p;
    }
  }
}

}  // namespace

TTextBom DetectBom(std::string_view bytes, std::size_t* bomLength) {
  TTextBom bom = TTextBom::None;
  std::size_t length = 0;
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bom = TTextBom::Utf8;
    length = 3;
  } else if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
    bom = TTextBom::Utf16LE;
    length = 2;
  } else if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") {
    bom = TTextBom::Utf16BE;
    length = 2;
  }
  if (bomLength) {
    *bomLength = length;
  }
  return bom;
}

bool IsValidUtf8(std::string_view text) {
  return FirstInvalidUtf8(text) == text.size();
}

void EnsureUtf8(std::string& text) {
  const std::size_t bad = FirstInvalidUtf8(text);
  if (bad == text.size()) {
    return;
  }
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 16);
  out.append(text, 0, bad);
  AppendRepaired(out, std::string_view(text).substr(bad));
  text.swap(out);
}

std::string ToValidUtf8(std::string_view text) {
  std::string out(text);
  EnsureUtf8(out);
  return out;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  const std::size_t units = bytes.size() / 2;
  auto unitAt = [&](std::size_t i) -> char32_t {
    const auto b0 = static_cast<unsigned char>(bytes[2 * i]);
    const auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
    return bigEndian ? char32_t((b0 << 8) | b1) : char32_t((b1 << 8) | b0);
  };
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t u = unitAt(i);
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unitAt(i + 1) >= 0xDC00 &&
               unitAt(i + 1) <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD there
    }
  }
  return out;
}

std::string DecodeTextBytes(std::string&& bytes) {
  std::size_t bomLength = 0;
  switch (DetectBom(bytes, &bomLength)) {
    case TTextBom::Utf16LE:
      return Utf16ToUtf8(std::string_view(bytes).substr(bomLength), false);
    case TTextBom::Utf16BE:
      return Utf16ToUtf8(std::string_view(bytes).substr(bomLength), true);
    case TTextBom::Utf8:
      bytes.erase(0, bomLength);
      break;
    case TTextBom::None:
      break;
  }
  EnsureUtf8(bytes);
  return std::move(bytes);
}

void AppendUtf8(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    cp = 0xFFFD;
  }
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::size_t DecodeUtf8Char(std::string_view text, char32_t& codePoint) {
  if (text.empty()) {
    return 0;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = ValidSequenceLength(p, p + text.size());
  if (n == 0) {
    return 0;
  }
  char32_t cp = n == 1 ? p[0] : n == 2 ? (p[0] & 0x1F) : n == 3 ? (p[0] & 0x0F) : (p[0] & 0x07);
  for (std::size_t i = 1; i < n; ++i) {
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  codePoint = cp;
  return n;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }
  return count;
}

std::string Utf8Head(std::string_view text, std::size_t count) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == count)
        return std::string(text.substr(0, i));
      ++chars;
    }
  }
  return std::string(text);
}

}  // namespace lumbrix

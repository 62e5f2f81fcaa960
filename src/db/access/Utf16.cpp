/*
 * Converts text between UTF-8 and UTF-16 and checks whether text is pure ASCII. Both directions go
 * through one code point at a time: the UTF-8 decoder and UTF-8 encoder are internal helpers used
 * by the public append functions, and bad input becomes U+FFFD instead of stopping the loop. The
 * append functions add to the end of the caller's string, so several pieces can be joined into one
 * buffer.
 */
#include "db/access/Utf16.h"

#include <cstdint>
#include <cstring>

namespace lumbrix::dbaccess {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i], advancing i; malformed input yields U+FFFD and consumes one
// byte.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  // A lead byte below 0x80 is a whole code point on its own. Otherwise the lead byte's high bits
  // give the number of continuation bytes, the payload bits it carries, and the smallest value
  // that length may encode.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra;
  char32_t cp;
  char32_t minimum;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // The sequence needs bytes i through i+extra, so it fails when i+extra reaches the end. For
  // example, a three-byte lead as the last two bytes of the string is replaced, and only that lead
  // byte is consumed.
  if (i + extra >= s.size()) {
    ++i;
    return kReplacement;
  }
  // Every continuation byte must match 10xxxxxx. Each one shifts six more payload bits in: for E2
  // 82 AC, 0x2 becomes 0x82, then 0x20AC.
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms such as C0 80 for U+0000, values above U+10FFFF, and encoded
  // surrogates. Each failure consumes one byte, so decoding starts again at the next byte.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += extra + 1;
  return cp;
}

// Callers pass only values up to U+10FFFF that are not surrogates, so the four-byte branch covers
// everything from 0x10000 up.
void AppendCodePoint(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

bool IsAsciiText(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  // Tests eight bytes per step by copying them into a 64-bit word, which avoids unaligned reads.
  // Any high bit set in the mask means a byte of 0x80 or more.
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    if (w & 0x8080808080808080ULL)
      return false;
  }
  // Checks the remaining zero to seven bytes one at a time.
  for (; i < n; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80)
      return false;
  return true;
}

void AppendUtf8AsUtf16(std::string_view utf8, std::u16string& out) {
  // Reserves one UTF-16 unit per input byte, which is always enough: no UTF-8 sequence yields more
  // units than it has bytes.
  out.reserve(out.size() + utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      // A code point above U+FFFF is split into a surrogate pair. For U+1F600, 0xF600 gives a high
      // unit of 0xD83D and a low unit of 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
}

void AppendUtf16AsUtf8(const char16_t* text, std::size_t length, std::string& out) {
  out.reserve(out.size() + length);
  for (std::size_t i = 0; i < length; ++i) {
    // A high surrogate followed by a low one is joined into one code point, and i skips the low
    // unit. Any surrogate left without a partner becomes U+FFFD.
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    AppendCodePoint(cp, out);
  }
}

}  // namespace lumbrix::dbaccess

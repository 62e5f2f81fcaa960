#include "app/TextDecoding.h"

#include <cstdint>
#include <cstring>

namespace lumbrix {

namespace {

// Windows-1252 for 0x80..0x9F; the five bytes the code page leaves undefined map to the C1
// control of the same value, as the platform's own conversion does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence starting at `pos`, or 0 when the byte there does
// not start one.
std::size_t SequenceLength(std::string_view s, std::size_t pos) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80)
    return 1;
  std::size_t len;
  unsigned char min2 = 0x80, max2 = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    if (lead == 0xE0)
      min2 = 0xA0;  // overlong
    if (lead == 0xED)
      max2 = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    if (lead == 0xF0)
      min2 = 0x90;  // overlong
    if (lead == 0xF4)
      max2 = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (pos + len > s.size())
    return 0;
  if (at(1) < min2 || at(1) > max2)
    return 0;
  for (std::size_t i = 2; i < len; ++i)
    if (!IsContinuation(at(i)))
      return 0;
  return len;
}

// Position of the first byte at or after `pos` with the high bit set, or s.size(). Texts are
// mostly ASCII, so eight bytes are tested at a time.
std::size_t SkipAscii(std::string_view s, std::size_t pos) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  while (pos + 8 <= s.size()) {
    std::uint64_t block;
    std::memcpy(&block, s.data() + pos, 8);
    if (block & kHighBits)
      break;
    pos += 8;
  }
  while (pos < s.size() && static_cast<unsigned char>(s[pos]) < 0x80)
    ++pos;
  return pos;
}

std::size_t FirstInvalidByte(std::string_view s) {
  std::size_t pos = SkipAscii(s, 0);
  while (pos < s.size()) {
    const std::size_t len = SequenceLength(s, pos);
    if (len == 0)
      return pos;
    pos = SkipAscii(s, pos + len);
  }
  return std::string_view::npos;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  return FirstInvalidByte(bytes) == std::string_view::npos;
}

void AppendUtf8(std::string& out, char32_t cp) {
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

std::string Utf8WithCp1252Fallback(std::string_view bytes) {
  std::size_t pos = FirstInvalidByte(bytes);
  if (pos == std::string_view::npos)
    return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  out.append(bytes.substr(0, pos));
  while (pos < bytes.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes[pos]);
    const std::size_t len = c < 0x80 ? 1 : SequenceLength(bytes, pos);
    if (len > 0) {
      out.append(bytes.substr(pos, len));
      pos += len;
      continue;
    }
    AppendUtf8(out, c < 0xA0 ? kCp1252High[c - 0x80] : char32_t(c));
    ++pos;
  }
  return out;
}

}  // namespace lumbrix

/*
 * Checks UTF-8 and turns mixed UTF-8 and Windows-1252 bytes into UTF-8. IsValidUtf8 and
 * AppendUtf8OrWindows1252 both skip ASCII runs with AsciiPrefixLength and check each other
 * sequence with ValidUtf8SequenceLength. A rejected byte either makes the check fail or, when
 * appending, is mapped on its own through the Windows-1252 table and encoded by
 * AppendCodePointUtf8.
 */
#include "source/text/Utf8.h"

#include <cstring>

namespace lumbrix {

namespace {

// Code points for bytes 0x80 through 0x9F, indexed by the byte minus 0x80. Windows-1252 bytes from
// 0xA0 upward equal their code point, so they need no entry.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of the run of ASCII bytes at the start of [p, end), eight bytes at a time.
std::size_t AsciiPrefixLength(const unsigned char* p, const unsigned char* end) {
  const unsigned char* start = p;
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    // Any byte with its high bit set stops the word loop, and the byte loop then finds where the
    // run ends inside that word.
    if (word & 0x8080808080808080ull) {
      break;
    }
    p += 8;
  }
  while (p < end && *p < 0x80) {
    ++p;
  }
  return std::size_t(p - start);
}

}  // namespace

std::size_t ValidUtf8SequenceLength(std::string_view bytes) {
  if (bytes.empty()) {
    return 0;
  }
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  const unsigned char b0 = s[0];
  if (b0 < 0x80) {
    return 1;
  }
  auto cont = [&](std::size_t i) { return i < n && (s[i] & 0xC0) == 0x80; };
  // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    return cont(1) ? 2 : 0;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (n < 2) {
      return 0;
    }
    const unsigned char b1 = s[1];
    // After 0xE0 the allowed second bytes rule out overlong forms, and after 0xED they rule out
    // the surrogates U+D800 to U+DFFF.
    const bool secondOk = (b0 == 0xE0)   ? (b1 >= 0xA0 && b1 <= 0xBF)
                          : (b0 == 0xED) ? (b1 >= 0x80 && b1 <= 0x9F)
                                         : (b1 & 0xC0) == 0x80;
    return secondOk && cont(2) ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (n < 2) {
      return 0;
    }
    const unsigned char b1 = s[1];
    // After 0xF0 the range rules out overlong forms, and after 0xF4 it stops at U+10FFFF. Lead
    // bytes 0xF5 and above fall through to 0.
    const bool secondOk = (b0 == 0xF0)   ? (b1 >= 0x90 && b1 <= 0xBF)
                          : (b0 == 0xF4) ? (b1 >= 0x80 && b1 <= 0x8F)
                                         : (b1 & 0xC0) == 0x80;
    return secondOk && cont(2) && cont(3) ? 4 : 0;
  }
  return 0;
}

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    p += AsciiPrefixLength(p, end);
    if (p == end) {
      break;
    }
    const std::size_t len =
        ValidUtf8SequenceLength(std::string_view(reinterpret_cast<const char*>(p), end - p));
    if (len == 0) {
      return false;
    }
    p += len;
  }
  return true;
}

char32_t Windows1252ToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) {
    return kWindows1252High[byte - 0x80];
  }
  return byte;
}

void AppendCodePointUtf8(std::string& out, char32_t cp) {
  // Invalid values are replaced before the length is chosen, so the four-byte branch only sees
  // values up to 0x10FFFF.
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    cp = 0xFFFD;
  }
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    // Example: U+00E9 becomes 0xC3 0xA9, with the top bits in the lead byte and the low six bits
    // in the continuation byte.
    const char buf[2] = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
    out.append(buf, 2);
  } else if (cp < 0x10000) {
    const char buf[3] = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)),
                         char(0x80 | (cp & 0x3F))};
    out.append(buf, 3);
  } else {
    const char buf[4] = {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)),
                         char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
    out.append(buf, 4);
  }
}

void AppendUtf8OrWindows1252(std::string& out, std::string_view bytes) {
  const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = begin + bytes.size();
  const auto* p = begin;
  // copyFrom marks the first byte not yet appended. A valid run is appended in one piece when a
  // bad byte or the end is reached, not byte by byte.
  const auto* copyFrom = begin;
  while (p < end) {
    p += AsciiPrefixLength(p, end);
    if (p == end) {
      break;
    }
    const std::size_t len =
        ValidUtf8SequenceLength(std::string_view(reinterpret_cast<const char*>(p), end - p));
    if (len > 0) {
      p += len;
      continue;
    }
    out.append(reinterpret_cast<const char*>(copyFrom), std::size_t(p - copyFrom));
    // Example: a lone 0xE9 becomes U+00E9 and is written as two bytes; a lone 0x80 becomes U+20AC
    // and is written as three.
    AppendCodePointUtf8(out, Windows1252ToCodePoint(*p));
    ++p;
    copyFrom = p;
  }
  out.append(reinterpret_cast<const char*>(copyFrom), std::size_t(end - copyFrom));
}

std::string Utf8OrWindows1252(std::string_view bytes) {
  std::string out;
  // Reserving the input size is enough for all-valid input; each substituted byte grows by one or
  // two bytes.
  out.reserve(bytes.size());
  AppendUtf8OrWindows1252(out, bytes);
  return out;
}

}  // namespace lumbrix

/*
 * Implements the header's UTF-8 validation, repair and UTF-16 conversions around one validator,
 * ValidSequenceLength, which every path uses to decide whether a well-formed sequence starts at a
 * byte and how long it is. FirstInvalidUtf8 skips ASCII eight bytes at a time; repair begins only
 * at the first bad byte and reads each byte that starts no sequence as Windows-1252. UTF-8 to
 * UTF-16 goes through ForEachUtf16Unit, and UTF-16 to UTF-8 through DecodeUtf16Units, both driven
 * by callbacks, so char16_t arrays and byte streams of either order share one decoder.
 */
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
  // Bytes below 0x80 or from 0xA0 up are their own code points, so 0xE9 gives U+00E9; only
  // 0x80..0x9F go through the table, indexed from 0.
  return (byte >= 0x80 && byte < 0xA0) ? char32_t(kCp1252High[byte - 0x80]) : char32_t(byte);
}

// Length of the well-formed UTF-8 sequence starting at p (at least one byte before end),
// or 0 when the bytes there are not one.
std::size_t ValidSequenceLength(const unsigned char* p, const unsigned char* end) {
  const unsigned char b0 = p[0];
  // An ASCII byte needs no bounds check, so this returns before avail is computed.
  if (b0 < 0x80) {
    return 1;
  }
  const std::size_t avail = static_cast<std::size_t>(end - p);
  // cont checks the bound first, so a sequence cut off by end reads as invalid instead of reading
  // past the buffer.
  auto cont = [&](std::size_t i) { return i < avail && (p[i] & 0xC0) == 0x80; };
  // 0xC0 and 0xC1 are excluded because their two-byte forms encode values below 0x80; 0x80..0xC1
  // and 0xF5..0xFF reach the final return 0.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    return cont(1) ? 2 : 0;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!cont(1) || !cont(2)) {
      return 0;
    }
    // Example: E0 9F BF would decode to U+07FF, which fits in two bytes.
    if (b0 == 0xE0 && p[1] < 0xA0) {
      return 0;  // overlong
    }
    // Example: ED A0 80 would decode to U+D800.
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
    // Example: F4 90 80 80 would decode to 0x110000.
    if (b0 == 0xF4 && p[1] >= 0x90) {
      return 0;  // above U+10FFFF
    }
    return 4;
  }
  return 0;
}

// The code point of the well-formed sequence of n bytes at p.
char32_t DecodeValidSequence(const unsigned char* p, std::size_t n) {
  // The lead byte gives 7, 5, 4 or 3 payload bits by length, and each continuation adds 6: C3 A9
  // gives (0x03 << 6) | 0x29 = U+00E9.
  char32_t cp = n == 1 ? p[0] : n == 2 ? (p[0] & 0x1F) : n == 3 ? (p[0] & 0x0F) : (p[0] & 0x07);
  for (std::size_t i = 1; i < n; ++i) {
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  return cp;
}

// Runs of ASCII are the common case: p moves past whole eight-byte words of ASCII.
const unsigned char* SkipAsciiWords(const unsigned char* p, const unsigned char* end) {
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    // memcpy avoids an unaligned load; a word with any top bit set stops the skip, leaving its
    // bytes to be checked one sequence at a time.
    if (word & 0x8080808080808080ull) {
      break;
    }
    p += 8;
  }
  return p;
}

// Offset of the first byte that does not start a well-formed sequence, or text.size().
std::size_t FirstInvalidUtf8(std::string_view text) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* p = begin;
  const unsigned char* end = begin + text.size();
  while (p < end) {
    p = SkipAsciiWords(p, end);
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

// Copies well-formed sequences unchanged and turns each other byte into the UTF-8 of its
// Windows-1252 character, so a lone 0xE9 grows to C3 A9.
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

// Calls put for each UTF-16 code unit of utf8; a byte that starts no well-formed sequence
// gives one U+FFFD.
template <typename PutUnit>
void ForEachUtf16Unit(std::string_view utf8, PutUnit put) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const unsigned char* const end = p + utf8.size();
  while (p < end) {
    // ASCII bytes take the fast path, without the validator.
    if (*p < 0x80) {
      put(static_cast<char16_t>(*p++));
      continue;
    }
    const std::size_t n = ValidSequenceLength(p, end);
    if (n == 0) {
      // Only the bad byte is consumed, so the next byte may still start a sequence: E2 28 gives
      // U+FFFD and then '('.
      put(static_cast<char16_t>(kReplacementChar));
      ++p;
      continue;
    }
    const char32_t cp = DecodeValidSequence(p, n);
    p += n;
    // Example: U+1F600 becomes the pair 0xD83D 0xDE00.
    if (cp < 0x10000) {
      put(static_cast<char16_t>(cp));
    } else {
      put(HighSurrogateOf(cp));
      put(LowSurrogateOf(cp));
    }
  }
}

// Decodes `units` UTF-16 code units (unitAt(i) gives one) into out, which has room for three
// bytes per unit, and returns the bytes written; `consumed` gets the units used. Without
// `final`, a high surrogate in the last unit is left for the next piece.
template <typename UnitAt>
std::size_t DecodeUtf16Units(UnitAt unitAt, std::size_t units, bool final, char* out,
                             std::size_t& consumed) {
  char* const start = out;
  std::size_t i = 0;
  while (i < units) {
    const char32_t unit = unitAt(i);
    // ASCII takes one byte, other non-surrogates at most three, and a pair four bytes for two
    // units, which keeps the three-bytes-per-unit bound.
    if (unit < 0x80) {
      *out++ = static_cast<char>(unit);
      ++i;
      continue;
    }
    if (!IsSurrogate(unit)) {
      out += EncodeUtf8(unit, out);
      ++i;
      continue;
    }
    if (IsHighSurrogate(unit)) {
      if (i + 1 < units) {
        const char32_t low = unitAt(i + 1);
        if (IsLowSurrogate(low)) {
          out += EncodeUtf8(CombineSurrogates(unit, low), out);
          i += 2;
          continue;
        }
      } else if (!final) {
        // The high surrogate is left out of consumed, so the caller can put it in front of the
        // next piece; with final set it falls through to U+FFFD.
        break;
      }
    }
    out += EncodeUtf8(kReplacementChar, out);  // a surrogate half without its partner
    // A high surrogate followed by a unit that is not a low half consumes only itself, so that
    // unit is decoded on the next turn.
    ++i;
  }
  consumed = i;
  return static_cast<std::size_t>(out - start);
}

template <bool BigEndian>
TUtf16Decoded DecodeUtf16BytesIn(const unsigned char* data, std::size_t size, bool final,
                                 char* out) {
  const auto unitAt = [data](std::size_t i) -> char32_t {
    const unsigned char* p = data + 2 * i;
    // Unit i starts at byte 2 * i; the shift is done on a promoted int, so no bits are lost before
    // the conversion.
    return BigEndian ? char32_t(p[0] << 8 | p[1]) : char32_t(p[1] << 8 | p[0]);
  };
  std::size_t units = 0;
  TUtf16Decoded result;
  // size / 2 drops an odd last byte, which FConsumed therefore never counts.
  result.FWritten = DecodeUtf16Units(unitAt, size / 2, final, out, units);
  result.FConsumed = 2 * units;
  return result;
}

}  // namespace

TTextBom DetectBom(std::string_view bytes, std::size_t* bomLength) {
  TTextBom bom = TTextBom::None;
  std::size_t length = 0;
  // The three-byte UTF-8 mark is tested first; input shorter than a mark gives None and length 0.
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
  // bomLength is optional; the mark is returned either way.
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
  // Valid text returns without a copy; otherwise only the tail starting at the first bad byte goes
  // through the slower repair.
  if (bad == text.size()) {
    return;
  }
  std::string out;
  // A repaired byte grows from one byte to two or three, hence the extra room beyond the input
  // size.
  out.reserve(text.size() + text.size() / 8 + 16);
  // Bytes before bad are already known to be valid, so they are copied as they stand.
  out.append(text, 0, bad);
  AppendRepaired(out, std::string_view(text).substr(bad));
  text.swap(out);
}

std::string ToValidUtf8(std::string_view text) {
  std::string out(text);
  EnsureUtf8(out);
  return out;
}

bool IsAsciiText(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = p + text.size();
  // SkipAsciiWords covers the whole words; the loop checks the fewer than eight bytes left and,
  // when a word held a high byte, the bytes from that word's start.
  for (p = SkipAsciiWords(p, end); p < end; ++p) {
    if (*p >= 0x80) {
      return false;
    }
  }
  return true;
}

TUtf16Decoded DecodeUtf16Piece(const unsigned char* data, std::size_t size, bool bigEndian,
                               bool final, char* out) {
  return bigEndian ? DecodeUtf16BytesIn<true>(data, size, final, out)
                   : DecodeUtf16BytesIn<false>(data, size, final, out);
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  // Three UTF-8 bytes per UTF-16 unit is the worst case, and the string is shrunk to the bytes
  // written; with final set, a trailing high surrogate becomes U+FFFD.
  std::string out(bytes.size() / 2 * 3, '\0');
  const TUtf16Decoded decoded =
      DecodeUtf16Piece(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                       bigEndian, true, out.data());
  out.resize(decoded.FWritten);
  return out;
}

void AppendUtf16AsUtf8(const char16_t* text, std::size_t length, std::string& out) {
  const std::size_t had = out.size();
  // Out grows by the worst case, is written after its existing content, and is shrunk back to had
  // plus the bytes actually written.
  out.resize(had + 3 * length);
  std::size_t units = 0;
  const std::size_t written = DecodeUtf16Units(
      [text](std::size_t i) -> char32_t { return text[i]; }, length, true, out.data() + had, units);
  out.resize(had + written);
}

void AppendUtf8AsUtf16(std::string_view utf8, std::u16string& out) {
  // No byte yields more than one unit on average (a four-byte sequence gives two), so this reserve
  // always suffices.
  out.reserve(out.size() + utf8.size());
  ForEachUtf16Unit(utf8, [&out](char16_t unit) { out.push_back(unit); });
}

void AppendUtf8AsUtf16Bytes(std::string_view utf8, bool bigEndian, std::string& out) {
  out.reserve(out.size() + utf8.size() * 2);
  ForEachUtf16Unit(utf8, [&out, bigEndian](char16_t unit) {
    // Example: U+20AC in big-endian order appends 0x20 and then 0xAC.
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
  });
}

std::string DecodeTextBytes(std::string&& bytes) {
  std::size_t bomLength = 0;
  switch (DetectBom(bytes, &bomLength)) {
    case TTextBom::Utf16LE:
      // UTF-16 input yields a new string; the mark is skipped through the view, not erased.
      return Utf16ToUtf8(std::string_view(bytes).substr(bomLength), false);
    case TTextBom::Utf16BE:
      return Utf16ToUtf8(std::string_view(bytes).substr(bomLength), true);
    case TTextBom::Utf8:
      // The UTF-8 mark is erased in place, then the rest is repaired like unmarked bytes.
      bytes.erase(0, bomLength);
      break;
    case TTextBom::None:
      break;
  }
  EnsureUtf8(bytes);
  return std::move(bytes);
}

std::size_t DecodeUtf8Char(std::string_view text, char32_t& codePoint) {
  if (text.empty()) {
    return 0;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  // An invalid or truncated start returns 0 and leaves codePoint as it was.
  const std::size_t n = ValidSequenceLength(p, p + text.size());
  if (n > 0) {
    codePoint = DecodeValidSequence(p, n);
  }
  return n;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    // Every non-continuation byte counts, so stray invalid bytes count as characters too.
    count += !IsUtf8Continuation(c);
  }
  return count;
}

std::size_t Utf8HeadLength(std::string_view text, std::size_t count) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsUtf8Continuation(text[i])) {
      // Returns the offset of the lead byte that starts character number count: "aé!" with count 2
      // gives 3, the offset of '!'.
      if (chars == count) {
        return i;
      }
      ++chars;
    }
  }
  return text.size();
}

}  // namespace lumbrix

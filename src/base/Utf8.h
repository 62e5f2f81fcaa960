#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The one UTF-8 codec: everything that turns file bytes, JSON escapes or driver text into
// the program's UTF-8 text, or UTF-8 text into UTF-16, goes through here.
namespace lumbrix {

enum class TTextBom { None, Utf8, Utf16LE, Utf16BE };

// The byte-order mark at the start of bytes and its length in bytes (0 for none).
TTextBom DetectBom(std::string_view bytes, std::size_t* bomLength = nullptr);

// Stands for bytes or code units that do not form a character.
inline constexpr char32_t kReplacementChar = 0xFFFD;

constexpr bool IsSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDFFF;
}
constexpr bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}
// The code point of a high and a low surrogate half.
constexpr char32_t CombineSurrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}
// The two halves of a code point above U+FFFF.
constexpr char16_t HighSurrogateOf(char32_t codePoint) {
  return static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
}
constexpr char16_t LowSurrogateOf(char32_t codePoint) {
  return static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
}

constexpr bool IsUtf8Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Writes the UTF-8 form of a code point to out, which has room for four bytes, and returns
// its length; surrogates and values above U+10FFFF become U+FFFD. Inline because the JSON
// unescaper and the UTF-16 decoders call it for every character.
inline std::size_t EncodeUtf8(char32_t codePoint, char* out) {
  if (codePoint < 0x80) {
    out[0] = static_cast<char>(codePoint);
    return 1;
  }
  if (codePoint < 0x800) {
    out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
    out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 2;
  }
  if (IsSurrogate(codePoint) || codePoint > 0x10FFFF) {
    codePoint = kReplacementChar;
  }
  if (codePoint < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
  out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
  return 4;
}

// Appends the UTF-8 form of a code point, as EncodeUtf8 writes it.
inline void AppendUtf8(std::string& out, char32_t codePoint) {
  char buffer[4];
  out.append(buffer, EncodeUtf8(codePoint, buffer));
}

// Decodes the well-formed UTF-8 sequence at the start of text into codePoint and returns its
// length in bytes; 0 (codePoint untouched) when text is empty or does not start with one.
std::size_t DecodeUtf8Char(std::string_view text, char32_t& codePoint);

// True when text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool IsValidUtf8(std::string_view text);
// True when every byte is below 0x80.
bool IsAsciiText(std::string_view text);

// Turns text into valid UTF-8 in place: well-formed UTF-8 sequences stay, and every byte
// that is not part of one is read as a Windows-1252 character, so legacy 8-bit files still
// import. Valid text is left untouched (and not copied).
void EnsureUtf8(std::string& text);
// As EnsureUtf8, returning the repaired copy.
std::string ToValidUtf8(std::string_view text);

// UTF-16 to UTF-8. A surrogate that is not part of a pair becomes U+FFFD.
void AppendUtf16AsUtf8(const char16_t* text, std::size_t length, std::string& out);
inline std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  AppendUtf16AsUtf8(text.data(), text.size(), out);
  return out;
}
// From bytes in the given byte order; an odd trailing byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// What DecodeUtf16Piece did: input bytes used and UTF-8 bytes written.
struct TUtf16Decoded {
  std::size_t FConsumed = 0;
  std::size_t FWritten = 0;
};
// Decodes one piece of a UTF-16 byte stream into out, which has room for size / 2 * 3 bytes.
// It stops before an odd last byte and, unless the piece is the `final` one, before a high
// surrogate at the end whose low half may come with the next piece: the caller keeps the
// bytes not consumed for then.
TUtf16Decoded DecodeUtf16Piece(const unsigned char* data, std::size_t size, bool bigEndian,
                               bool final, char* out);

// UTF-8 to UTF-16. Bytes that are not part of a well-formed sequence become one U+FFFD each,
// so a bad byte never ends a conversion early.
void AppendUtf8AsUtf16(std::string_view utf8, std::u16string& out);
inline std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  AppendUtf8AsUtf16(utf8, out);
  return out;
}
// As AppendUtf8AsUtf16, each code unit appended as two bytes in the given byte order.
void AppendUtf8AsUtf16Bytes(std::string_view utf8, bool bigEndian, std::string& out);

// File bytes to UTF-8 text: a byte-order mark selects UTF-8, UTF-16LE or UTF-16BE and is
// dropped; without one the bytes are UTF-8 (repaired as EnsureUtf8 does).
std::string DecodeTextBytes(std::string&& bytes);

// Number of characters (code points) in UTF-8 text: every byte that is not a continuation
// byte counts.
std::size_t Utf8Length(std::string_view text);

// Length in bytes of the first `count` characters of UTF-8 text; text.size() when it is
// shorter.
std::size_t Utf8HeadLength(std::string_view text, std::size_t count);
// The first `count` characters (code points) of UTF-8 text; the whole text when it is shorter.
inline std::string Utf8Head(std::string_view text, std::size_t count) {
  return std::string(text.substr(0, Utf8HeadLength(text, count)));
}

}  // namespace lumbrix

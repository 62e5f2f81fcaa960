#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 helpers shared by everything that turns file bytes into the program's UTF-8 text.
namespace lumbrix {

enum class TTextBom { None, Utf8, Utf16LE, Utf16BE };

// The byte-order mark at the start of bytes and its length in bytes (0 for none).
TTextBom DetectBom(std::string_view bytes, std::size_t* bomLength = nullptr);

// True when text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Turns text into valid UTF-8 in place: well-formed UTF-8 sequences stay, and every byte
// that is not part of one is read as a Windows-1252 character, so legacy 8-bit files still
// import. Valid text is left untouched (and not copied).
void EnsureUtf8(std::string& text);
// As EnsureUtf8, returning the repaired copy.
std::string ToValidUtf8(std::string_view text);

// Decodes UTF-16 code units (an odd trailing byte is dropped); a surrogate that is not part
// of a pair becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// File bytes to UTF-8 text: a byte-order mark selects UTF-8, UTF-16LE or UTF-16BE and is
// dropped; without one the bytes are UTF-8 (repaired as EnsureUtf8 does).
std::string DecodeTextBytes(std::string&& bytes);

// Appends the UTF-8 form of a code point (U+FFFD for surrogates and values above U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

// Decodes the well-formed UTF-8 sequence at the start of text into codePoint and returns its
// length in bytes; 0 (codePoint untouched) when text is empty or does not start with one.
std::size_t DecodeUtf8Char(std::string_view text, char32_t& codePoint);

// Number of characters (code points) in UTF-8 text: every byte that is not a continuation
// byte counts.
std::size_t Utf8Length(std::string_view text);

// The first `count` characters (code points) of UTF-8 text; the whole text when it is shorter.
std::string Utf8Head(std::string_view text, std::size_t count);

}  // namespace lumbrix

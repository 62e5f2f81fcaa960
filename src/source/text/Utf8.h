#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Decoding helpers shared by the text readers and the JSON parser. All text inside the
// program is UTF-8; bytes that are not valid UTF-8 come from legacy 8-bit files and are read
// as Windows-1252, one byte at a time, so such files still import with their accents intact.
namespace lumbrix {

// True when the bytes form well-formed UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Appends `bytes` to `out` as UTF-8: valid sequences are copied, every byte that does not
// start a valid sequence is taken as a Windows-1252 character.
void AppendUtf8OrWindows1252(std::string& out, std::string_view bytes);
std::string Utf8OrWindows1252(std::string_view bytes);

// The Unicode code point of a Windows-1252 byte (the five bytes Windows leaves undefined map
// to the C1 control of the same value, as the platform's decoder does).
char32_t Windows1252ToCodePoint(unsigned char byte);

// Appends one code point as UTF-8; surrogates and values above U+10FFFF become U+FFFD.
void AppendCodePointUtf8(std::string& out, char32_t codePoint);

// Length in bytes of the valid UTF-8 sequence at the start of `bytes`, or 0 when it does not
// start with one.
std::size_t ValidUtf8SequenceLength(std::string_view bytes);

}  // namespace lumbrix

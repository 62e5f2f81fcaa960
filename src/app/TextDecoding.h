#pragma once

#include <string>
#include <string_view>

namespace lumbrix {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Text files are UTF-8, but legacy 8-bit files still have to load: every byte that is not
// part of a well-formed UTF-8 sequence is taken as a Windows-1252 character and re-encoded.
// Well-formed sequences pass unchanged, so a valid UTF-8 text comes back as it went in.
std::string Utf8WithCp1252Fallback(std::string_view bytes);

// Appends the UTF-8 form of a code point (which must be a valid scalar value).
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace lumbrix

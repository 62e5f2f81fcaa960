#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Lexical helpers shared by the parameter parser and the script splitter. Both must agree on
// what a literal or a comment is, or a ":name" inside a string would be bound as a parameter.
namespace lumbrix::sqltext {

inline bool IsIdentStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
inline bool IsIdentChar(char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}

// When text[i] opens a quoted literal or identifier ('...' or "...", doubled quotes inside)
// or a comment (-- to the end of the line, /* ... */), returns the position just after it;
// otherwise returns i unchanged. An unterminated one runs to the end of the text.
std::size_t SkipLiteralOrComment(std::string_view text, std::size_t i);

}  // namespace lumbrix::sqltext

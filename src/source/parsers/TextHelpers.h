#pragma once

#include <string>
#include <string_view>

// Small text functions the parsers share. They live in their own namespace, private to the
// parsers, so they cannot collide with the general text services of the same names.
namespace lumbrix::parser_text {

// The text after the first occurrence of `delimiter`; empty when it does not occur.
std::string_view TextAfter(std::string_view text, std::string_view delimiter);
// The text before the first occurrence of `delimiter`; empty when it does not occur.
std::string_view TextBefore(std::string_view text, std::string_view delimiter);
// A text that starts with `quote` loses its enclosing quotes and doubled quotes inside become
// one; text after the closing quote is dropped. A text that does not start with `quote`, or
// whose quote is never closed (and that does not end with `quote`), is returned unchanged.
std::string UnquoteText(std::string_view text, char quote);
// `text` with the first occurrence of `from` replaced by `to` (case-sensitive).
std::string ReplaceFirst(std::string_view text, std::string_view from, std::string_view to);

}  // namespace lumbrix::parser_text

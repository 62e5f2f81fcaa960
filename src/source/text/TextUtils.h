#pragma once

#include <string>
#include <string_view>
#include <vector>

// Helpers that take paths and texts apart. Comparisons are case-sensitive.
namespace lumbrix {

// Clears `list`, trims `text`, then adds every part before an occurrence of `delimiter` and
// finally the rest: "a|b|" gives a, b and an empty part; an empty text gives one empty part.
void SplitText(std::string_view text, std::string_view delimiter, std::vector<std::string>& list);
// The text after (before) the first occurrence of `delimiter`; empty when it does not occur.
std::string TextAfter(std::string_view text, std::string_view delimiter);
std::string TextBefore(std::string_view text, std::string_view delimiter);
// The text after the last occurrence of `c`; the whole text when it does not occur.
std::string TextAfterLast(std::string_view text, char c);
std::string RemoveTrailingChar(std::string_view text, char c);
// Removes one pair of enclosing quotes (doubled quotes inside become one); a quote only at
// the start or only at the end is dropped; a text of just two quotes becomes empty.
std::string DequoteText(std::string_view text, char quote);
bool StartsStr(std::string_view sub, std::string_view text);
bool EndsStr(std::string_view sub, std::string_view text);

// The lines of `text`, split at CR LF, LF or CR; a line break at the end adds no empty line.
// The views point into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace lumbrix

/*
 * Small string helpers for the parsers. TextAfter and TextBefore return views into the input, so
 * the caller's buffer must outlive them. UnquoteText walks past a closing quote, folding doubled
 * quotes into one.
 */
#include "source/parsers/TextHelpers.h"

namespace lumbrix::parser_text {

std::string_view TextAfter(std::string_view text, std::string_view delimiter) {
  const std::size_t pos = text.find(delimiter);
  // An empty delimiter is found at position 0, so the whole text is returned.
  return pos == std::string_view::npos ? std::string_view() : text.substr(pos + delimiter.size());
}

std::string_view TextBefore(std::string_view text, std::string_view delimiter) {
  const std::size_t pos = text.find(delimiter);
  return pos == std::string_view::npos ? std::string_view() : text.substr(0, pos);
}

std::string UnquoteText(std::string_view text, char quote) {
  if (text.empty() || text.front() != quote)
    return std::string(text);
  std::string result;
  std::size_t i = 1;
  while (i < text.size()) {
    if (text[i] == quote) {
      if (i + 1 < text.size() && text[i + 1] == quote) {
        result += quote;
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    result += text[i++];
  }
  const bool consumedAll = i >= text.size();
  // "'abc" is unclosed and is returned unchanged; "'it''s' x" gives "it's", and "''" gives the
  // empty text.
  if ((result.empty() || consumedAll) && text.back() != quote)
    return std::string(text);
  return result;
}

std::string ReplaceFirst(std::string_view text, std::string_view from, std::string_view to) {
  // An empty `from` leaves the text unchanged instead of inserting `to` at the front.
  const std::size_t pos = from.empty() ? std::string_view::npos : text.find(from);
  if (pos == std::string_view::npos)
    return std::string(text);
  std::string result;
  result.reserve(text.size() + to.size());
  result.append(text.substr(0, pos)).append(to).append(text.substr(pos + from.size()));
  return result;
}

}  // namespace lumbrix::parser_text

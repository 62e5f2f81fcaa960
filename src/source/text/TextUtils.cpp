/*
 * Small string helpers working on string_views: splitting by a delimiter or by line breaks,
 * cutting around a delimiter, and removing quotes. Most results are new strings. SplitLines
 * returns views into its argument, so the argument must outlive them.
 */
#include "source/text/TextUtils.h"

#include "base/StrUtils.h"

namespace lumbrix {

void SplitText(std::string_view text, std::string_view delimiter, std::vector<std::string>& list) {
  list.clear();
  // Only the whole text is trimmed, not each piece: " a, b " split by "," gives "a" and " b". An
  // empty delimiter gives the trimmed text as a single item, and the list never ends up empty.
  std::string_view rest = TrimView(text);
  if (!delimiter.empty()) {
    for (std::size_t at = rest.find(delimiter); at != std::string_view::npos;
         at = rest.find(delimiter)) {
      list.emplace_back(rest.substr(0, at));
      rest.remove_prefix(at + delimiter.size());
    }
  }
  list.emplace_back(rest);
}

std::string TextAfter(std::string_view text, std::string_view delimiter) {
  // Without the delimiter, TextAfter and TextBefore give empty text, while TextAfterLast gives the
  // whole text.
  const std::size_t at = text.find(delimiter);
  return at == std::string_view::npos ? std::string()
                                      : std::string(text.substr(at + delimiter.size()));
}

std::string TextBefore(std::string_view text, std::string_view delimiter) {
  const std::size_t at = text.find(delimiter);
  return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

std::string TextAfterLast(std::string_view text, char c) {
  const std::size_t at = text.rfind(c);
  return std::string(at == std::string_view::npos ? text : text.substr(at + 1));
}

std::string RemoveTrailingChar(std::string_view text, char c) {
  if (!text.empty() && text.back() == c) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

// Inside a leading quote, a doubled quote becomes one quote and the first single quote ends the
// text, so "a""b" with outer quotes gives a"b. Text that does not start with a quote loses only a
// quote at its end. A result of exactly two quotes becomes empty.
std::string DequoteText(std::string_view text, char quote) {
  std::string result;
  if (!text.empty() && text.front() == quote) {
    for (std::size_t i = 1; i < text.size(); ++i) {
      if (text[i] != quote) {
        result += text[i];
      } else if (i + 1 < text.size() && text[i + 1] == quote) {
        result += quote;
        ++i;
      } else {
        break;  // the closing quote
      }
    }
  } else {
    result = text;
  }
  const bool starts = !result.empty() && result.front() == quote;
  const bool ends = !result.empty() && result.back() == quote;
  if (ends && !starts) {
    result.pop_back();
  } else if (starts && !ends) {
    result.erase(0, 1);
  }
  if ((quote == '"' || quote == '\'') && result.size() == 2 && result[0] == quote &&
      result[1] == quote) {
    result.clear();
  }
  return result;
}

bool StartsStr(std::string_view sub, std::string_view text) {
  return text.starts_with(sub);
}

bool EndsStr(std::string_view sub, std::string_view text) {
  return text.ends_with(sub);
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // CR, LF and CR LF each end one line: "a\r\n\r\nb" gives "a", "" and "b". A break at the very
    // end adds no empty line.
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      start = i + 1;
    }
  }
  if (start < text.size()) {
    lines.push_back(text.substr(start));
  }
  return lines;
}

}  // namespace lumbrix

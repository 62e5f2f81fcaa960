/*
 * Finds where a quoted literal or comment starting at a position ends, so that scanners of SQL
 * text can copy it whole.
 */
#include "db/access/SqlText.h"

namespace lumbrix::sqltext {

std::size_t SkipLiteralOrComment(std::string_view text, std::size_t i) {
  const std::size_t n = text.size();
  const char c = text[i];
  if (c == '\'' || c == '"') {
    std::size_t j = i + 1;
    while (j < n) {
      if (text[j] == c) {
        // A doubled quote is an escaped quote, so 'it''s' scans on past the "''".
        if (j + 1 < n && text[j + 1] == c) {
          j += 2;
          continue;
        }
        return j + 1;
      }
      ++j;
    }
    return n;
  }
  if (c == '-' && i + 1 < n && text[i + 1] == '-') {
    const std::size_t eol = text.find('\n', i + 2);
    return eol == std::string_view::npos ? n : eol;
  }
  if (c == '/' && i + 1 < n && text[i + 1] == '*') {
    const std::size_t end = text.find("*/", i + 2);
    return end == std::string_view::npos ? n : end + 2;
  }
  return i;
}

}  // namespace lumbrix::sqltext

/*
 * Text helpers: comparisons, searches and hashing that fold only ASCII letters, splitting and
 * joining, two kinds of quote removal, replacement, whole-text integer parsing, and an ordered
 * name/value list. SameText and CompareText underlie the case-free functions, the functors and
 * TNameValueList, so all of them agree on what counts as the same name.
 */
#include "base/StrUtils.h"

#include <charconv>

namespace lumbrix {

// Only ASCII letters are folded, so bytes of UTF-8 sequences must match exactly.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
      return false;
  return true;
}

// Bytes are compared as unsigned values after upper-casing, so letters sort before '_': "a"
// becomes 'A' (0x41), which is below '_' (0x5F). A text sorts before any longer text it begins, so
// "ab" < "abc".
int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char ca = static_cast<unsigned char>(AsciiUpper(a[i]));
    const unsigned char cb = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (ca != cb)
      return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size())
    return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool StartsText(std::string_view prefix, std::string_view text) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

bool EndsText(std::string_view suffix, std::string_view text) {
  return text.size() >= suffix.size() && SameText(text.substr(text.size() - suffix.size()), suffix);
}

// An empty needle is found at 0. The first-character test skips the full SameText comparison at
// most positions.
std::size_t PosText(std::string_view needle, std::string_view text) {
  if (needle.size() > text.size())
    return std::string_view::npos;
  if (needle.empty())
    return 0;
  const char first = AsciiUpper(needle.front());
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i)
    if (AsciiUpper(text[i]) == first && SameText(text.substr(i, needle.size()), needle))
      return i;
  return std::string_view::npos;
}

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    c = AsciiUpper(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    c = AsciiLower(c);
  return r;
}

// Always returns at least one part: "" gives {""}, "a\\b" with '\' gives {"a", "", "b"}, and a
// trailing delimiter adds an empty last part.
std::vector<std::string> SplitString(std::string_view s, char delimiter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t pos = s.find(delimiter, start);
    if (pos == std::string_view::npos) {
      parts.emplace_back(s.substr(start));
      return parts;
    }
    parts.emplace_back(s.substr(start, pos - start));
    start = pos + 1;
  }
}

std::string JoinStrings(const std::vector<std::string>& parts, std::string_view delimiter) {
  std::string r;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i)
      r += delimiter;
    r += parts[i];
  }
  return r;
}

// Also empty when the delimiter ends the text. An empty delimiter is found at 0, so the whole text
// is returned.
std::string_view TextAfter(std::string_view text, std::string_view delimiter) {
  const std::size_t at = text.find(delimiter);
  return at == std::string_view::npos ? std::string_view() : text.substr(at + delimiter.size());
}

std::string_view TextBefore(std::string_view text, std::string_view delimiter) {
  const std::size_t at = text.find(delimiter);
  return at == std::string_view::npos ? std::string_view() : text.substr(0, at);
}

// "a/b/c" with '/' gives "c".
std::string_view TextAfterLast(std::string_view text, char c) {
  const std::size_t at = text.rfind(c);
  return at == std::string_view::npos ? text : text.substr(at + 1);
}

std::string_view RemoveTrailingChar(std::string_view text, char c) {
  if (!text.empty() && text.back() == c)
    text.remove_suffix(1);
  return text;
}

// Only the whole text is trimmed, not each part: " a | b " with "|" gives "a " and " b". An empty
// delimiter gives a single part, the trimmed text.
void SplitText(std::string_view text, std::string_view delimiter, std::vector<std::string>& list) {
  list.clear();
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

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR directly followed by LF counts as one break, so "a\r\nb" gives two lines, while
    // "a\n\nb" gives three, the middle one empty.
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
      start = i + 1;
    }
  }
  if (start < text.size())
    lines.push_back(text.substr(start));
  return lines;
}

std::string ReplaceFirst(std::string_view text, std::string_view from, std::string_view to) {
  // An empty `from` counts as not found, so the text comes back unchanged.
  const std::size_t pos = from.empty() ? std::string_view::npos : text.find(from);
  if (pos == std::string_view::npos)
    return std::string(text);
  std::string result;
  result.reserve(text.size() + to.size());
  result.append(text.substr(0, pos)).append(to).append(text.substr(pos + from.size()));
  return result;
}

namespace {

// The text inside the quotes that open `text` (which starts with `quote`), doubled quotes
// made single; `end` is left just past the closing quote, or at the end when there is none.
std::string QuotedPart(std::string_view text, char quote, std::size_t& end) {
  // Starts at index 1, past the opening quote. For `"a""b"c`, the doubled quote collapses, giving
  // `a"b`, and end stops at 6, just past the closing quote.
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
  end = i;
  return result;
}

}  // namespace

std::string DequoteText(std::string_view text, char quote) {
  std::size_t end = 0;
  std::string result =
      !text.empty() && text.front() == quote ? QuotedPart(text, quote, end) : std::string(text);
  const bool starts = !result.empty() && result.front() == quote;
  const bool ends = !result.empty() && result.back() == quote;
  if (ends && !starts)
    result.pop_back();
  else if (starts && !ends)
    result.erase(0, 1);
  // Only for ' and ": a result made of exactly those two quote characters becomes empty.
  if ((quote == '"' || quote == '\'') && result.size() == 2 && result[0] == quote &&
      result[1] == quote)
    result.clear();
  return result;
}

std::string UnquoteText(std::string_view text, char quote) {
  if (text.empty() || text.front() != quote)
    return std::string(text);
  std::size_t end = 0;
  std::string result = QuotedPart(text, quote, end);
  const bool consumedAll = end >= text.size();
  // An unclosed quote, or an empty quoted part, keeps the input as written unless the text ends
  // with the quote character.
  if ((result.empty() || consumedAll) && text.back() != quote)
    return std::string(text);
  return result;
}

namespace {
template <typename Find>
std::string ReplaceWith(std::string_view s, std::string_view from, std::string_view to, Find find) {
  // An empty `from` would match at every position without ever advancing `start`, so the text is
  // returned unchanged.
  if (from.empty())
    return std::string(s);
  std::string r;
  std::size_t start = 0;
  for (;;) {
    const std::size_t pos = find(s, from, start);
    if (pos == std::string_view::npos)
      break;
    r.append(s.substr(start, pos - start));
    r.append(to);
    // The search resumes after the replaced text, so matches never overlap: "aaa" with "aa" → "b"
    // gives "ba".
    start = pos + from.size();
  }
  r.append(s.substr(start));
  return r;
}
}  // namespace

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  return ReplaceWith(s, from, to, [](std::string_view t, std::string_view f, std::size_t at) {
    return t.find(f, at);
  });
}

std::string ReplaceAllText(std::string_view s, std::string_view from, std::string_view to) {
  return ReplaceWith(s, from, to, [](std::string_view t, std::string_view f, std::size_t at) {
    // PosText works on the rest of the text, so its position is shifted back by `at`.
    const std::size_t p = PosText(f, t.substr(at));
    return p == std::string_view::npos ? p : p + at;
  });
}

std::optional<std::int64_t> TryStrToInt64(std::string_view s) {
  s = TrimView(s);
  // from_chars does not accept '+', so one '+' is removed first. "  +42 " gives 42, while "4 2"
  // fails, because parsing stops before the end.
  if (!s.empty() && s.front() == '+')
    s.remove_prefix(1);
  if (s.empty())
    return std::nullopt;
  std::int64_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Overflow of int64 also lands here through result_out_of_range.
  if (ec != std::errc() || ptr != s.data() + s.size())
    return std::nullopt;
  return v;
}

std::int64_t StrToInt64Def(std::string_view s, std::int64_t def) {
  return TryStrToInt64(s).value_or(def);
}

int StrToIntDef(std::string_view s, int def) {
  const auto v = TryStrToInt64(s);
  // Texts that parse but lie outside int, such as "2147483648", give `def` as well.
  if (!v || *v < INT32_MIN || *v > INT32_MAX)
    return def;
  return static_cast<int>(*v);
}

std::size_t TextHash::operator()(std::string_view s) const noexcept {
  std::size_t h = 1469598103934665603ull;
  for (char c : s)
    h = (h ^ static_cast<unsigned char>(AsciiUpper(c))) * 1099511628211ull;
  return h;
}

// Linear scan. With duplicate names, the first entry wins.
int TNameValueList::IndexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (SameText(FItems[i].first, name))
      return static_cast<int>(i);
  return -1;
}

std::string TNameValueList::Value(std::string_view name) const {
  const int i = IndexOfName(name);
  return i < 0 ? std::string() : FItems[i].second;
}

// A name differing only in letter case updates the existing entry, which keeps its first spelling.
void TNameValueList::SetValue(std::string_view name, std::string_view value) {
  const int i = IndexOfName(name);
  if (i < 0)
    Add(name, value);
  else
    FItems[i].second = std::string(value);
}

void TNameValueList::Add(std::string_view name, std::string_view value) {
  FItems.emplace_back(std::string(name), std::string(value));
}

// Split at the first '=', so "a=b=c" gives name "a" and value "b=c".
void TNameValueList::AddLine(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos)
    Add(line, {});
  else
    Add(line.substr(0, eq), line.substr(eq + 1));
}

// `i` must be below Count().
void TNameValueList::Delete(std::size_t i) {
  FItems.erase(FItems.begin() + long(i));
}

std::vector<std::string> TNameValueList::Names() const {
  std::vector<std::string> names;
  names.reserve(FItems.size());
  for (const auto& item : FItems)
    names.push_back(item.first);
  return names;
}

}  // namespace lumbrix

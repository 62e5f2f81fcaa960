#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Small text helpers used everywhere. Texts are UTF-8; letter case is folded for ASCII
// letters only, as the platform's plain "same text" comparison does.
namespace lumbrix {

inline char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
inline char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Value of each byte as a hexadecimal digit (either case), or -1.
struct THexDigitTable {
  signed char FValue[256];
  constexpr THexDigitTable() : FValue{} {
    for (int b = 0; b < 256; ++b)
      FValue[b] = -1;
    for (int d = 0; d < 10; ++d)
      FValue['0' + d] = static_cast<signed char>(d);
    for (int d = 0; d < 6; ++d) {
      FValue['a' + d] = static_cast<signed char>(10 + d);
      FValue['A' + d] = static_cast<signed char>(10 + d);
    }
  }
};
inline constexpr THexDigitTable kHexDigitTable;

// Value of a hexadecimal digit (either case), or -1. A table look-up: the JSON parser calls
// it for every digit of a \u escape.
inline int HexDigitValue(char c) {
  return kHexDigitTable.FValue[static_cast<unsigned char>(c)];
}

bool SameText(std::string_view a, std::string_view b);
// <0, 0, >0 like strcmp, ASCII letters compared without case.
int CompareText(std::string_view a, std::string_view b);
bool StartsText(std::string_view prefix, std::string_view text);
bool EndsText(std::string_view suffix, std::string_view text);
// Position of needle in text without case, or npos.
std::size_t PosText(std::string_view needle, std::string_view text);

std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);

// Trim removes spaces and control characters (<= ' ') from both ends, like the platform.
// Inline: every value of an import is trimmed on its way to the database, most of them
// several times.
inline std::string_view TrimLeftView(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ')
    ++b;
  return std::string_view(s.data() + b, s.size() - b);
}
inline std::string_view TrimRightView(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ')
    --e;
  return std::string_view(s.data(), e);
}
inline std::string_view TrimView(std::string_view s) {
  return TrimRightView(TrimLeftView(s));
}
inline std::string Trim(std::string_view s) {
  return std::string(TrimView(s));
}
inline std::string TrimLeft(std::string_view s) {
  return std::string(TrimLeftView(s));
}
inline std::string TrimRight(std::string_view s) {
  return std::string(TrimRightView(s));
}

std::vector<std::string> SplitString(std::string_view s, char delimiter);
std::string JoinStrings(const std::vector<std::string>& parts, std::string_view delimiter);
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);
// Like ReplaceAll, with `from` matched without case.
std::string ReplaceAllText(std::string_view s, std::string_view from, std::string_view to);

// Cutting texts apart. These compare case-sensitively. A view they return points into
// `text`: it is valid only while the string behind `text` lives, so keep the result of a
// temporary as a std::string.

// The text after (before) the first occurrence of `delimiter`; empty when it does not occur.
std::string_view TextAfter(std::string_view text, std::string_view delimiter);
std::string_view TextBefore(std::string_view text, std::string_view delimiter);
// The text after the last occurrence of `c`; the whole text when it does not occur.
std::string_view TextAfterLast(std::string_view text, char c);
// `text` without its last character when that is `c`.
std::string_view RemoveTrailingChar(std::string_view text, char c);
inline bool StartsStr(std::string_view sub, std::string_view text) {
  return text.starts_with(sub);
}
inline bool EndsStr(std::string_view sub, std::string_view text) {
  return text.ends_with(sub);
}
// Clears `list`, trims `text`, then adds every part before an occurrence of `delimiter` and
// finally the rest: "a|b|" gives a, b and an empty part; an empty text gives one empty part.
void SplitText(std::string_view text, std::string_view delimiter, std::vector<std::string>& list);
// The lines of `text`, split at CR LF, LF or CR; a line break at the end adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text);
// `text` with the first occurrence of `from` replaced by `to`.
std::string ReplaceFirst(std::string_view text, std::string_view from, std::string_view to);

// Two ways of taking quotes off, kept apart because their callers rely on the differences.
// DequoteText (paths, JSON wrappers) is lenient: it removes one pair of enclosing quotes
// (doubled quotes inside become one), drops a quote found only at the start or only at the
// end, and turns a text of just two quotes into an empty one.
std::string DequoteText(std::string_view text, char quote);
// UnquoteText (format patterns) is strict: a text that starts with `quote` loses its
// enclosing quotes, doubled quotes inside become one and text after the closing quote is
// dropped; a text that does not start with `quote`, or whose quote is never closed (and that
// does not end with `quote`), is returned unchanged.
std::string UnquoteText(std::string_view text, char quote);

// Whole text as a decimal integer (leading/trailing blanks allowed); nullopt otherwise.
std::optional<std::int64_t> TryStrToInt64(std::string_view s);
std::int64_t StrToInt64Def(std::string_view s, std::int64_t def);
int StrToIntDef(std::string_view s, int def);

// Hash and equality functors for unordered containers keyed without case.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept;
};
struct TextEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return SameText(a, b); }
};
struct TextLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    return CompareText(a, b) < 0;
  }
};

// Ordered list of "name=value" texts whose names are compared without case, like the
// platform's string list. A line without "=" is a name with an empty value.
class TNameValueList {
 public:
  std::size_t Count() const { return FItems.size(); }
  bool Empty() const { return FItems.empty(); }
  const std::string& NameAt(std::size_t i) const { return FItems[i].first; }
  const std::string& ValueAt(std::size_t i) const { return FItems[i].second; }
  // Index of the first entry with that name, or -1.
  int IndexOfName(std::string_view name) const;
  std::string Value(std::string_view name) const;
  bool Contains(std::string_view name) const { return IndexOfName(name) >= 0; }
  // Replaces the value of an existing name or appends a new entry.
  void SetValue(std::string_view name, std::string_view value);
  void Add(std::string_view name, std::string_view value);
  // Takes "name=value" (split at the first "=").
  void AddLine(std::string_view line);
  void Delete(std::size_t i);
  void Clear() { FItems.clear(); }
  std::vector<std::string> Names() const;

 private:
  std::vector<std::pair<std::string, std::string>> FItems;
};

}  // namespace lumbrix

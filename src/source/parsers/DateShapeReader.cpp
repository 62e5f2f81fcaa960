#include "source/parsers/DateShapeReader.h"

#include <limits>

namespace lumbrix {

namespace {

struct TGroupText {
  std::string_view Fragment;
  std::size_t Width;
  int Max;
};

// The groups a shape may hold. A group of two digits whose pattern also takes one digit is
// read only at full width: followed by a separator that is no digit, the one-digit choice
// cannot lead to a match of "12-", so the pattern captures both digits exactly when they
// are within the range written here.
constexpr int kAny = std::numeric_limits<int>::max();
constexpr TGroupText kGroups[] = {
    {R"((\d{4}))", 4, kAny},
    {R"((1[0-2]|0?[0-9]))", 2, 12},
    {R"(([1|2][0-9]|3[0-1]|0?[0-9]))", 2, 31},
    {R"((2[0-4]|1[0-9]|0?[0-9]))", 2, 24},
    {R"(([0-5]?[0-9]))", 2, 59},
    {R"((0?[0-9]|[1-5][0-9]))", 2, 59},
    {R"((\d))", 1, kAny},
    {R"((\d{2}))", 2, kAny},
    {R"((\d{3}))", 3, kAny},
    {R"((\d{6}))", 6, kAny},
    {R"((\d{7}))", 7, kAny},
    {R"((\d{9}))", 9, kAny},
};

// Separators as the pattern writes them and the one character a shaped value has there.
// "\s+" takes any run of blanks; a shaped value has a single space, which it takes too.
struct TSeparatorText {
  std::string_view Fragment;
  char Literal;
};
constexpr TSeparatorText kSeparators[] = {
    {"-", '-'}, {":", ':'}, {"/", '/'},     {"_", '_'},
    {"T", 'T'}, {"Z", 'Z'}, {R"(\.)", '.'}, {R"(\s+)", ' '},
};

constexpr char kDigit = 0;

}  // namespace

TDateShapeReader::TDateShapeReader(std::string_view pattern) {
  if (!Parse(pattern)) {
    FShape.clear();
    FGroups.clear();
  }
}

bool TDateShapeReader::Parse(std::string_view pattern) {
  if (!pattern.starts_with('^') || !pattern.ends_with('$'))
    return false;
  std::string_view rest = pattern.substr(1, pattern.size() - 2);
  bool afterGroup = false;
  while (!rest.empty()) {
    bool known = false;
    for (const TGroupText& group : kGroups) {
      if (rest.starts_with(group.Fragment)) {
        // Two groups side by side would leave the split between them to the pattern.
        if (afterGroup)
          return false;
        FGroups.push_back(TGroup{FShape.size(), group.Width, group.Max});
        FShape.append(group.Width, kDigit);
        rest.remove_prefix(group.Fragment.size());
        afterGroup = known = true;
        break;
      }
    }
    if (known)
      continue;
    for (const TSeparatorText& separator : kSeparators) {
      if (rest.starts_with(separator.Fragment)) {
        FShape += separator.Literal;
        rest.remove_prefix(separator.Fragment.size());
        afterGroup = false;
        known = true;
        break;
      }
    }
    if (!known)
      return false;
  }
  return !FGroups.empty();
}

bool TDateShapeReader::Read(std::string_view value, TDateFormatDetector::TGroups& groups) const {
  if (FGroups.empty() || value.size() != FShape.size())
    return false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (FShape[i] == kDigit ? c < '0' || c > '9' : c != FShape[i])
      return false;
  }
  groups.resize(FGroups.size());
  for (std::size_t g = 0; g < FGroups.size(); ++g) {
    const TGroup& group = FGroups[g];
    const char* digits = value.data() + group.Offset;
    int number = 0;  // nine digits at most
    for (std::size_t i = 0; i < group.Width; ++i)
      number = number * 10 + (digits[i] - '0');
    if (number > group.Max)
      return false;
    groups[g] = std::string_view(digits, group.Width);
  }
  return true;
}

}  // namespace lumbrix

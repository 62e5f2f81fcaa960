/*
 * Fixes the behavior of the string helpers in exact expected results. They cover comparison that
 * folds ASCII letters only, trimming, splitting, joining and replacing, and integer parsing with a
 * default. They also cover the name=value list, cutting at delimiters, two ways of removing
 * quotes, and hex digit values. Edge cases such as a missing delimiter, empty input and
 * out-of-range numbers are written out row by row.
 */
#include "base/StrUtils.h"

#include <gtest/gtest.h>

#include <unordered_map>

using namespace lumbrix;

TEST(StrUtilsTest, CaseInsensitiveComparisons) {
  EXPECT_TRUE(SameText("Global", "gLOBAL"));
  EXPECT_FALSE(SameText("Global", "Globa"));
  EXPECT_FALSE(SameText("\xC3\xA4", "\xC3\x84"));  // only ASCII letters fold
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_EQ(CompareText("abc", "ABC"), 0);
  EXPECT_GT(CompareText("abcd", "ABC"), 0);
  // PosText looks for the first argument in the second and gives a zero-based index: o in json is
  // at 2.
  EXPECT_EQ(PosText("ON", "json"), 2u);
  EXPECT_TRUE(StartsText("u", "UJson"));
  EXPECT_TRUE(EndsText(".JIF", "a.jif"));
  // TextHash and TextEqual let an unordered_map find keys without case.
  std::unordered_map<std::string, int, TextHash, TextEqual> map{{"Name", 1}};
  EXPECT_EQ(map.count("NAME"), 1u);
}

TEST(StrUtilsTest, TrimSplitReplaceAndNumbers) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  // Empty parts between delimiters and after a trailing delimiter are kept.
  EXPECT_EQ(SplitString("a||b|", '|'), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(JoinStrings({"a", "b"}, "|"), "a|b");
  EXPECT_EQ(ReplaceAll("a.b.c", ".", "::"), "a::b::c");
  EXPECT_EQ(ReplaceAllText("Select x SELECT", "select", "S"), "S x S");
  EXPECT_EQ(StrToIntDef(" 42 ", 0), 42);
  EXPECT_EQ(StrToIntDef("-7", 0), -7);
  EXPECT_EQ(StrToIntDef("4x", 9), 9);
  // Beyond the int range the default comes back, while the 64-bit version parses the same text.
  EXPECT_EQ(StrToIntDef("99999999999", 9), 9);
  EXPECT_EQ(StrToInt64Def("99999999999", 9), 99999999999);
}

TEST(StrUtilsTest, NameValueList) {
  TNameValueList list;
  list.AddLine("Session=a.jif");
  // Only the first = splits the name from the value.
  list.AddLine("logfile=x=y");
  // A line without = is a name with an empty value.
  list.AddLine("flag");
  list.AddLine("SESSION=second");
  EXPECT_EQ(list.Value("session"), "a.jif");  // first occurrence counts
  EXPECT_EQ(list.Value("LOGFILE"), "x=y");
  EXPECT_TRUE(list.Contains("flag"));
  EXPECT_EQ(list.Value("flag"), "");
  // SetValue finds flag without case and changes it instead of adding a line, so the count stays
  // 4.
  list.SetValue("Flag", "1");
  EXPECT_EQ(list.Count(), 4u);
  EXPECT_EQ(list.ValueAt(2), "1");
  EXPECT_EQ(list.IndexOfName("missing"), -1);
}

TEST(StrUtilsTest, SplittingAndCuttingTexts) {
  std::vector<std::string> parts;
  // The same vector is passed to each call, and each call replaces its content.
  SplitText("{}|orders^0|lines", "|", parts);
  EXPECT_EQ(parts, (std::vector<std::string>{"{}", "orders^0", "lines"}));
  // Parts are trimmed, and a trailing delimiter gives an empty last part.
  SplitText(" a|b| ", "|", parts);
  EXPECT_EQ(parts, (std::vector<std::string>{"a", "b", ""}));
  SplitText("", "|", parts);
  EXPECT_EQ(parts, (std::vector<std::string>{""}));
  // CR, LF and CRLF each end a line; no empty entry follows the final break.
  EXPECT_EQ(SplitLines("a\r\nb\rc\n\nd\n"),
            (std::vector<std::string_view>{"a", "b", "c", "", "d"}));
  EXPECT_TRUE(StartsStr("ab", "abc"));
  EXPECT_FALSE(StartsStr("AB", "abc"));
  EXPECT_TRUE(EndsStr("bc", "abc"));
}

TEST(StrUtilsTest, CutsAtDelimiters) {
  struct TCase {
    const char* FName;
    std::string_view FResult;
    std::string_view FExpected;
  };
  // TextAfter and TextBefore split at the first delimiter and return empty when it is missing,
  // whereas TextAfterLast then returns the whole text.
  const TCase cases[] = {
      {"after first", TextAfter("a=b=c", "="), "b=c"},
      {"before first", TextBefore("a=b=c", "="), "a"},
      {"after, missing", TextAfter("abc", "="), ""},
      {"before, missing", TextBefore("abc", "="), ""},
      {"after last", TextAfterLast("a/b/c", '/'), "c"},
      {"after last, missing", TextAfterLast("abc", '/'), "abc"},
      {"trailing char", RemoveTrailingChar("abc)", ')'), "abc"},
      {"no trailing char", RemoveTrailingChar("abc", ')'), "abc"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FName);
    EXPECT_EQ(c.FResult, c.FExpected);
  }
  EXPECT_EQ(ReplaceFirst("MMM MMM", "MMM", "Jan"), "Jan MMM");
  // An empty search text changes nothing.
  EXPECT_EQ(ReplaceFirst("abc", "", "x"), "abc");
}

// Both ways of taking quotes off over the same texts, so the differences stay visible.
TEST(StrUtilsTest, DequoteAndUnquote) {
  struct TCase {
    std::string FText;
    char FQuote;
    std::string FDequoted;
    std::string FUnquoted;
  };
  // The two differ where one end lacks a quote: Dequote removes a lone leading or trailing quote,
  // Unquote keeps it. For six quotes Unquote keeps two while Dequote gives empty, and for ''x
  // Dequote gives empty while Unquote returns it unchanged.
  const std::vector<TCase> cases = {
      {"\"abc\"", '"', "abc", "abc"},
      {"\"a\"\"b\"", '"', "a\"b", "a\"b"},
      {"abc\"", '"', "abc", "abc\""},
      {"\"abc", '"', "abc", "\"abc"},
      {"{\"a\":1}", '"', "{\"a\":1}", "{\"a\":1}"},
      {"\"\"\"\"\"\"", '"', "", "\"\""},
      {"''''''", '\'', "", "''"},
      {"", '"', "", ""},
      {"[\"x\"]", '"', "[\"x\"]", "[\"x\"]"},
      {"'#,##0'x", '\'', "#,##0", "#,##0"},
      {"''x", '\'', "", "''x"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(DequoteText(c.FText, c.FQuote), c.FDequoted) << c.FText;
    EXPECT_EQ(UnquoteText(c.FText, c.FQuote), c.FUnquoted) << c.FText;
  }
}

TEST(StrUtilsTest, HexDigitValueOverAllBytes) {
  const std::string_view digits = "0123456789abcdef";
  // Checks all 256 byte values against their position in a lowercase digit string, so any byte
  // outside 0-9, a-f and A-F must give -1.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const std::size_t at = digits.find(AsciiLower(c));
    EXPECT_EQ(HexDigitValue(c), at == std::string_view::npos ? -1 : static_cast<int>(at)) << b;
  }
}

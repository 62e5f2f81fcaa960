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
  EXPECT_EQ(PosText("ON", "json"), 2u);
  EXPECT_TRUE(StartsText("u", "UJson"));
  EXPECT_TRUE(EndsText(".JIF", "a.jif"));
  std::unordered_map<std::string, int, TextHash, TextEqual> map{{"Name", 1}};
  EXPECT_EQ(map.count("NAME"), 1u);
}

TEST(StrUtilsTest, TrimSplitReplaceAndNumbers) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(SplitString("a||b|", '|'), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(JoinStrings({"a", "b"}, "|"), "a|b");
  EXPECT_EQ(ReplaceAll("a.b.c", ".", "::"), "a::b::c");
  EXPECT_EQ(ReplaceAllText("Select x SELECT", "select", "S"), "S x S");
  EXPECT_EQ(StrToIntDef(" 42 ", 0), 42);
  EXPECT_EQ(StrToIntDef("-7", 0), -7);
  EXPECT_EQ(StrToIntDef("4x", 9), 9);
  EXPECT_EQ(StrToIntDef("99999999999", 9), 9);
  EXPECT_EQ(StrToInt64Def("99999999999", 9), 99999999999);
}

TEST(StrUtilsTest, NameValueList) {
  TNameValueList list;
  list.AddLine("Session=a.jif");
  list.AddLine("logfile=x=y");
  list.AddLine("flag");
  list.AddLine("SESSION=second");
  EXPECT_EQ(list.Value("session"), "a.jif");  // first occurrence counts
  EXPECT_EQ(list.Value("LOGFILE"), "x=y");
  EXPECT_TRUE(list.Contains("flag"));
  EXPECT_EQ(list.Value("flag"), "");
  list.SetValue("Flag", "1");
  EXPECT_EQ(list.Count(), 4u);
  EXPECT_EQ(list.ValueAt(2), "1");
  EXPECT_EQ(list.IndexOfName("missing"), -1);
}

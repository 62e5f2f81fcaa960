/*
 * Tests for the DEFINE substitution parser and the command-line tokenizer. A parser is built over
 * a vector of script lines. CollectDefines gathers name=value pairs, and Substitute then rewrites
 * each &&name use in those same lines. UsedNames and AskValue cover names that still need a value,
 * and an optional handler supplies that value. Case tables run each input through one call and
 * compare the whole result.
 */
#include "source/parsers/DefinedValuesParser.h"

#include <gtest/gtest.h>

namespace lumbrix {
namespace {

// Takes the lines by value and returns that same copy after Substitute has rewritten it, so each
// case starts from its own script.
std::vector<std::string> Substituted(std::vector<std::string> lines) {
  TDefinedValuesParser parser(lines);
  parser.CollectDefines();
  parser.Substitute();
  return lines;
}

TEST(DefinedValuesParser, DefinitionsAreReplacedInTheScript) {
  // Each row holds a script and the lines expected after substitution. The DEFINE lines themselves
  // always stay as written. For example, "&&&x" becomes "&1": only the last two ampersands before
  // the name are the marker, and the extra one is kept.
  const struct {
    const char* name;
    std::vector<std::string> script;
    std::vector<std::string> expected;
  } cases[] = {
      {"spaces around the equal sign",
       {"DEFINE tab = ORDERS", "SELECT * FROM &&tab;"},
       {"DEFINE tab = ORDERS", "SELECT * FROM ORDERS;"}},
      {"definition inside a comment",
       {"-- DEFINE x=1", "SELECT &&x FROM T"},
       {"-- DEFINE x=1", "SELECT 1 FROM T"}},
      {"undefined use stays", {"DEFINE a=1", "SELECT &&b, &&a"}, {"DEFINE a=1", "SELECT &&b, 1"}},
      {"names without regard to case",
       {"DEFINE Tab=T1", "FROM &&TAB, &&tab"},
       {"DEFINE Tab=T1", "FROM T1, T1"}},
      {"a name is not a prefix of a longer one",
       {"DEFINE tab=A tabx=B", "&&tab &&tabx &&tab_2"},
       {"DEFINE tab=A tabx=B", "A B &&tab_2"}},
      {"quoted value keeps its blanks",
       {"DEFINE who=\"John Smith\"", "'&&who'"},
       {"DEFINE who=\"John Smith\"", "'John Smith'"}},
      {"first definition wins",
       {"DEFINE v=1", "DEFINE v=2", "&&v"},
       {"DEFINE v=1", "DEFINE v=2", "1"}},
      {"DEFINE is case-sensitive", {"define v=1", "&&v"}, {"define v=1", "&&v"}},
      {"ampersands without a name",
       {"DEFINE x=1", "a && b &&& &&&x&&"},
       {"DEFINE x=1", "a && b &&& &1&&"}},
      {"value with an equal sign",
       {"DEFINE cond=a=b", "WHERE &&cond"},
       {"DEFINE cond=a=b", "WHERE a=b"}},
  };
  for (const auto& c : cases) {
    // Names the failing case in the output, since every row runs through the same EXPECT_EQ.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Substituted(c.script), c.expected);
  }
}

TEST(DefinedValuesParser, OneLineDefinesSeveralValuesInOrder) {
  // A DEFINE after "--" still counts. In "c = 3 d", blanks around the equal sign are allowed, and
  // the trailing "d" has no value and adds no entry.
  std::vector<std::string> lines = {"DEFINE a=1 b=2", "SELECT 1 FROM T -- DEFINE c = 3 d"};
  TDefinedValuesParser parser(lines);
  parser.CollectDefines();
  const TNameValueList& values = parser.Values();
  ASSERT_EQ(values.Count(), 3u);
  EXPECT_EQ(values.NameAt(0), "a");
  EXPECT_EQ(values.ValueAt(0), "1");
  EXPECT_EQ(values.NameAt(1), "b");
  EXPECT_EQ(values.ValueAt(1), "2");
  EXPECT_EQ(values.NameAt(2), "c");
  EXPECT_EQ(values.ValueAt(2), "3");

  lines = {"SELECT 1"};  // collecting again starts from nothing
  parser.CollectDefines();
  EXPECT_TRUE(parser.Values().Empty());
}

TEST(DefinedValuesParser, RemainingNamesAreAskedFor) {
  std::vector<std::string> lines = {"SELECT &&col FROM &&tab WHERE &&col > 0"};
  TDefinedValuesParser parser(lines);
  // Each name is listed once, in the order it first appears, although col is used twice.
  EXPECT_EQ(parser.UsedNames(), (std::vector<std::string>{"col", "tab"}));

  EXPECT_EQ(parser.AskValue("col"), "");  // nobody to ask
  std::string title, prompt;
  // The handler gets the title and prompt and writes the value through the reference. Returning
  // true accepts the value.
  parser.SetAskHandler([&](const std::string& t, const std::string& p, std::string& value) {
    title = t;
    prompt = p;
    value = "ID";
    return true;
  });
  EXPECT_EQ(parser.AskValue("col"), "ID");
  EXPECT_EQ(title, "Set Value");
  EXPECT_EQ(prompt, "Enter value for \"col\"");
  // A handler that returns false makes AskValue give an empty result, even though the handler
  // wrote a value.
  parser.SetAskHandler([](const std::string&, const std::string&, std::string& value) {
    value = "typed, then cancelled";
    return false;
  });
  EXPECT_EQ(parser.AskValue("tab"), "");
}

// Any blank, tab, CR or LF splits tokens. Quotes group blanks and are dropped, and a quoted part
// joins the text around it. An empty pair "" alone yields no token. An unclosed quote runs to the
// end of the text.
TEST(CommandLineTokens, FollowTheCommandLineRules) {
  const struct {
    const char* text;
    std::vector<std::string> tokens;
  } cases[] = {
      {"", {}},
      {"  a\tb\r\nc  ", {"a", "b", "c"}},
      {"x=\"a b\" y", {"x=a b", "y"}},
      {"a\"\"b", {"ab"}},
      {"\"\" a \"\"", {"a"}},
      {"\"\"\"x y\"", {"x y"}},
      {"\"unclosed value", {"unclosed value"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitCommandLineTokens(c.text), c.tokens);
  }
}

}  // namespace
}  // namespace lumbrix

/*
 * Tests TJsonNodeLister, which lists the children of a node named by a path such as "{}|data^3|b",
 * giving each child a caption, path, kind, count and a flag for whether it has children. The
 * parameterized fixture runs every case twice, once with the whole-document stream threshold at 0
 * (streamed) and once at 64 MiB (parsed), and both runs must meet the same expectations. The
 * budget test uses the streamed path on its own. It shows a listing cut short by a count budget,
 * then an exact one, then a cancelled one. The process caches are reset before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "source/SourceCaches.h"
#include "source/json/JsonNodeLister.h"
#include "source/json/JsonStreamCursor.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::ErrorOf;
using test::TempDir;
using test::WriteWholeFile;

// Caption, path, kind, count and whether it has children, in one line per child.
std::vector<std::string> Describe(const std::vector<TJsonNodeChild>& children) {
  std::vector<std::string> lines;
  for (const TJsonNodeChild& child : children) {
    // Kind is printed as its integer, so "meta {}|meta 2 2 +" reads as caption, path, kind, count
    // and "+" for has-children; in the expectations below 1 goes with null, 2 with objects, 3 with
    // arrays, 4 with strings and 5 with numbers.
    lines.push_back(child.Caption + " " + child.Path + " " + std::to_string(int(child.Kind)) + " " +
                    std::to_string(child.Count) + (child.HasChildren ? " +" : " -"));
  }
  return lines;
}

// Every case runs twice: on the parsed document and on the streamed one, which must agree.
class JsonNodeListerTest : public ::testing::TestWithParam<bool> {
 protected:
  // A true parameter sets the threshold to 0, so every document is streamed; false sets 64 << 20 =
  // 67108864 bytes, far above these test files, so they are parsed whole.
  void SetUp() override {
    TSourceCaches::Process().Reset();
    SetWholeDocumentStreamThreshold(GetParam() ? 0 : std::int64_t(64) << 20);
  }
  // The threshold is set through a free function and outlasts the fixture, so it is put back to
  // the parsed-run value after each case.
  void TearDown() override {
    SetWholeDocumentStreamThreshold(std::int64_t(64) << 20);
    TSourceCaches::Process().Reset();
  }
  // Returns the full path inside the fixture's temporary directory, ready to hand to a lister.
  std::string Write(const std::string& name, const std::string& content) {
    const std::string file = FDir.File(name);
    WriteWholeFile(file, content);
    return file;
  }
  TempDir FDir;
};

// Eleven elements is one more than the lister shows by default, so the listing of "data" ends with
// a "..." entry in tenth-index position.
std::string ElevenElementsDocument() {
  std::string data;
  for (int i = 0; i < 11; ++i) {
    data += (i ? "," : "") + std::string("{\"a\":") + std::to_string(i) + ",\"b\":{\"c\":2}}";
  }
  // Brackets, braces and quotes inside strings and comments must not move the walk.
  return "{\"meta\":{\"s\":\"]}\\\"{[\",\"v\":1},\n /* ] } */ \"n\":null,\n"
         "\"tags\":[\"x\",\"y\",],\"empty\":{},\n\"data\":[" +
         data + "]}";
}

TEST_P(JsonNodeListerTest, ListsEachLevelOfAnObjectDocument) {
  TJsonNodeLister lister(Write("doc.json", ElevenElementsDocument()));
  EXPECT_EQ(lister.RootCaption(), "{}");
  // "tags" counts 2 because the trailing comma adds no element, and it has no children because its
  // elements are scalars; "empty" is an object with count 0.
  EXPECT_EQ(Describe(lister.ListChildren("")),
            (std::vector<std::string>{"meta {}|meta 2 2 +", "n {}|n 1 0 -", "tags {}|tags 3 2 -",
                                      "empty {}|empty 2 0 -", "data {}|data 3 11 +"}));
  // Each element is {"a":i,"b":{"c":2}}, so each is an object (kind 2) with two members, and "+"
  // because "b" nests further.
  const std::vector<std::string> elements = Describe(lister.ListChildren("{}|data"));
  ASSERT_EQ(elements.size(), 11u);
  EXPECT_EQ(elements.front(), "{} {}|data^0 2 2 +");
  EXPECT_EQ(elements[9], "{} {}|data^9 2 2 +");
  // The entry past the shown elements is a placeholder: caption "...", kind and count 0, no
  // children, but it keeps the index it stands at.
  EXPECT_EQ(elements.back(), "... {}|data^10 0 0 -");
  EXPECT_EQ(Describe(lister.ListChildren("{}|data^3")),
            (std::vector<std::string>{"a {}|data^3|a 5 0 -", "b {}|data^3|b 2 1 +"}));
  EXPECT_EQ(Describe(lister.ListChildren("{}|data^3|b")),
            (std::vector<std::string>{"c {}|data^3|b|c 5 0 -"}));
  EXPECT_EQ(Describe(lister.ListChildren("{}|meta")),
            (std::vector<std::string>{"s {}|meta|s 4 0 -", "v {}|meta|v 5 0 -"}));
  // Leads nowhere, or to a value without children.
  for (const char* path : {"{}|missing", "{}|tags", "{}|n", "{}|data^11", "{}|data^0|a|x"}) {
    // In order: no such member, an array of scalars, a null, an index one past the last element,
    // and a member asked of a number.
    EXPECT_TRUE(lister.ListChildren(path).empty()) << path;
  }
}

TEST_P(JsonNodeListerTest, ListsTheElementsOfATopLevelArray) {
  TJsonNodeLister lister(Write("array.json", "[\n{\"id\":1,\"x\":[{\"y\":1}]},\n{\"id\":2}\n]\n"));
  EXPECT_EQ(lister.RootCaption(), "[]");
  // A top-level array gives the root caption "[]", and its elements are addressed as "[]^0";
  // element 1, {"id":2}, still shows "+" because an object with any member has children.
  EXPECT_EQ(Describe(lister.ListChildren("")),
            (std::vector<std::string>{"{} []^0 2 2 +", "{} []^1 2 1 +"}));
  EXPECT_EQ(Describe(lister.ListChildren("[]^0")),
            (std::vector<std::string>{"id []^0|id 5 0 -", "x []^0|x 3 1 +"}));
  EXPECT_EQ(Describe(lister.ListChildren("[]^0|x")),
            (std::vector<std::string>{"{} []^0|x^0 2 1 +"}));
}

// Several objects, one per line, are shown as the elements of a "[]" root; here the root is asked
// for by that caption rather than by "".
TEST_P(JsonNodeListerTest, ListsTheRecordsOfAOneLineFile) {
  TJsonNodeLister lister(Write("lines.json", "{\"a\":1}\n{\"b\":{\"c\":1},\"d\":2}\n{\"e\":3}\n"));
  // With a maximum of 2, the third record becomes the "..." entry at []^2.
  lister.SetMaxElements(2);
  EXPECT_EQ(lister.RootCaption(), "[]");
  EXPECT_EQ(Describe(lister.ListChildren("[]")),
            (std::vector<std::string>{"{} []^0 2 1 +", "{} []^1 2 2 +", "... []^2 0 0 -"}));
  EXPECT_EQ(Describe(lister.ListChildren("[]^1")),
            (std::vector<std::string>{"b []^1|b 2 1 +", "d []^1|d 5 0 -"}));
}

TEST_P(JsonNodeListerTest, AStraySlashInsideAValueIsPassedOver) {
  // The parser drops a "/" and the character after it where a value may start.
  TJsonNodeLister lister(Write("slash.json", "{\"a\":{\"b\":[1,/x2]},\"c\":[/x{\"d\":1}]}"));
  // Dropping "/x" leaves [1,2] inside "b" and [{"d":1}] as "c", so "c" counts one element.
  EXPECT_EQ(Describe(lister.ListChildren("")),
            (std::vector<std::string>{"a {}|a 2 1 +", "c {}|c 3 1 +"}));
}

TEST_P(JsonNodeListerTest, ACutDocumentNamesTheFileAndTheLine) {
  const std::string file = Write("cut.json", "{\"data\":[{\"a\":1},\n{\"a\":\"x");
  TJsonNodeLister lister(file);
  const std::string error = ErrorOf([&] { lister.ListChildren(""); });
  EXPECT_NE(error.find("cut.json"), std::string::npos) << error;
  // The line number is only asserted for the streamed run; in both runs the message must name the
  // file.
  if (GetParam()) {
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

// {"meta":{...},"data":[...],"tail":1} whose data runs past the cursor's first buffer, so
// that a small count budget stops the listing inside it.
std::string LargeDataDocument(int elements) {
  // Each element is {"id":i,"x":"abc"}, so 150000 elements come to about 3.5 MB, far more than a
  // count budget of 1 lets the lister walk.
  std::string text = "{\"meta\":{\"v\":1},\"data\":[";
  for (int i = 0; i < elements; ++i) {
    text += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"x\":\"abc\"}";
  }
  return text + "],\"tail\":1}";
}

// Uses no fixture, so it sets the threshold itself and must restore it and reset the caches at its
// end.
TEST(JsonNodeListerBudgetTest, ABigArrayIsCountedOnlyUpToTheBudgetAndExactlyWithoutOne) {
  TSourceCaches::Process().Reset();
  SetWholeDocumentStreamThreshold(0);
  TempDir dir;
  const std::string file = dir.File("big.json");
  constexpr int kElements = 150000;  // about 3.5 MB
  WriteWholeFile(file, LargeDataDocument(kElements));

  TJsonNodeLister lister(file);
  // With a budget of 1 the walk stops inside "data": "meta" before it is counted exactly, "data"
  // gets a partial count strictly between 0 and 150000, and "tail" is never reached.
  lister.SetCountBudget(1);
  std::vector<TJsonNodeChild> children = lister.ListChildren("");
  EXPECT_FALSE(lister.LastListingComplete());
  ASSERT_EQ(children.size(), 2u);  // "tail" lies beyond where the listing stopped
  EXPECT_TRUE(children[0].CountExact);
  EXPECT_EQ(children[1].Caption, "data");
  EXPECT_EQ(children[1].Kind, jvkArray);
  EXPECT_TRUE(children[1].HasChildren);
  EXPECT_FALSE(children[1].CountExact);
  EXPECT_GT(children[1].Count, 0);
  EXPECT_LT(children[1].Count, kElements);
  // The elements of the array are listed without counting it.
  EXPECT_EQ(lister.ListChildren("{}|data").size(), TJsonNodeLister::DefaultMaxElements + 1);
  EXPECT_TRUE(lister.LastListingComplete());

  // With a budget of 0 the count runs to the end of the file, so "data" counts exactly 150000 and
  // "tail" appears.
  lister.SetCountBudget(0);
  children = lister.ListStreamedChildren("{}");
  EXPECT_TRUE(lister.LastListingComplete());
  ASSERT_EQ(children.size(), 3u);
  EXPECT_TRUE(children[1].CountExact);
  EXPECT_EQ(children[1].Count, kElements);
  EXPECT_EQ(children[2].Caption, "tail");

  // An element too big for the budget ends the listing of its array with "...".
  WriteWholeFile(file, "[" + LargeDataDocument(kElements) + ",{\"b\":2}]");
  // The same path now holds new content, so the caches are reset before a new lister reads it.
  TSourceCaches::Process().Reset();
  TJsonNodeLister elements(file);
  elements.SetCountBudget(1);
  const std::vector<std::string> listed = Describe(elements.ListChildren(""));
  EXPECT_FALSE(elements.LastListingComplete());
  ASSERT_EQ(listed.size(), 2u);
  // Element 0 alone uses up the budget, so the listing stops there and "..." takes the place of
  // {"b":2} at index 1.
  EXPECT_EQ(listed[1], "... []^1 0 0 -");

  // A listing cancelled from elsewhere raises rather than passing off a part as the whole.
  std::atomic<bool> cancel = true;
  // The flag is already set, so the streamed listing stops at once and raises EStopped instead of
  // returning a partial list.
  lister.SetCancelFlag(&cancel);
  EXPECT_THROW(lister.ListStreamedChildren("{}"), TJsonStreamCursor::EStopped);
  SetWholeDocumentStreamThreshold(std::int64_t(64) << 20);
  TSourceCaches::Process().Reset();
}

// Names the two runs "Streamed" and "Parsed" in test output after the parameter.
INSTANTIATE_TEST_SUITE_P(ParsedAndStreamed, JsonNodeListerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Streamed" : "Parsed"; });

}  // namespace
}  // namespace lumbrix

// The arrays of a JSON record read into child rows: which arrays become tables, each row's
// positions and values, the JSON paths of values, and the records it cannot place.
#include "source/json/ArrayChildren.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/json/JsonDocument.h"

namespace lumbrix {
namespace {

const char* const kOrder =
    R"({"id":1,"tags":["a",2],"customer":{"name":"x","phones":["p"]},)"
    R"("items":[{"sku":"A","dims":{"w":3},"lots":[{"lot":"L1"},{"lot":"L2","n":7}]},)"
    R"({"sku":"B","lots":null,"extra":[1]}]})";

class ArrayChildrenTest : public ::testing::Test {
 protected:
  TdwsJSONValue Parse(const std::string& text) { return Document.ParseText(text); }

  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (std::size_t t = 0; t < Children.TableCount(); ++t)
      paths.push_back(Children.Shape(t).Path);
    return paths;
  }
  int TableOf(const std::string& path) const {
    for (std::size_t t = 0; t < Children.TableCount(); ++t)
      if (Children.Shape(t).Path == path)
        return static_cast<int>(t);
    return -1;
  }
  // Each row as its positions, then "column=value" for every column.
  std::vector<std::string> Rows(const std::string& path) const {
    std::vector<std::string> rows;
    const auto t = static_cast<std::size_t>(TableOf(path));
    const TChildShape& shape = Children.Shape(t);
    for (std::size_t r = 0; r < Children.RowCount(t); ++r) {
      std::string row;
      for (int level = 1; level <= shape.Level; ++level)
        row += std::to_string(Children.Index(t, r, level)) + " ";
      for (std::size_t c = 0; c < shape.Columns.size(); ++c)
        row += shape.Columns[c] + "=" + std::string(Children.Value(t, r, c)) + " ";
      rows.push_back(row);
    }
    return rows;
  }

  TJsonDocument Document;
  TArrayChildren Children;
};

TEST_F(ArrayChildrenTest, TwoLevelsOfTablesWithPositionsValuesAndPaths) {
  Children.Configure(2, true, 2);
  Children.Learn(Parse(kOrder));
  // Nested objects are flattened down to the sublevel, their arrays included; arrays below
  // the levels stay values of their row.
  EXPECT_EQ(Paths(), (std::vector<std::string>{"tags", "customer.phones", "items", "items[].lots",
                                               "items[].extra"}));
  Children.Read(Parse(kOrder));
  EXPECT_EQ(Rows("tags"), (std::vector<std::string>{"0 VALUE=a ", "1 VALUE=2 "}));
  EXPECT_EQ(Rows("items"), (std::vector<std::string>{"0 sku=A dims.w=3 ", "1 sku=B dims.w=null "}));
  EXPECT_EQ(Rows("items[].lots"),
            (std::vector<std::string>{"0 0 lot=L1 n=null ", "0 1 lot=L2 n=7 "}));
  const auto lots = static_cast<std::size_t>(TableOf("items[].lots"));
  EXPECT_EQ(Children.ValuePath(lots, 1, "n"), "$.items[0].lots[1].n");
  EXPECT_EQ(Children.ValuePath(static_cast<std::size_t>(TableOf("customer.phones")), 0),
            "$.customer.phones[0]");
  EXPECT_EQ(Children.ValuePath(static_cast<std::size_t>(TableOf("tags")), 1, "VALUE"), "$.tags[1]");

  // One level: the lots stay JSON text in their item; no scalar tables: tags are no table.
  Children.Configure(1, false, 1);
  Children.Learn(Parse(kOrder));
  EXPECT_EQ(Paths(), std::vector<std::string>{"items"});
  Children.Read(Parse(kOrder));
  EXPECT_EQ(Rows("items")[0],
            R"(0 sku=A dims={"w":3} lots=[{"lot":"L1"},{"lot":"L2","n":7}] extra=null )");
}

TEST_F(ArrayChildrenTest, PresenceAndWhatCannotBePlaced) {
  Children.Configure(2, true, 1);
  Children.Learn(Parse(R"({"items":[{"sku":"A","lots":[{"n":1}]}]})"));
  const auto items = static_cast<std::size_t>(TableOf("items"));

  // [] is there and clears; null or a missing member is not.
  for (const auto& [record, present] : std::vector<std::pair<std::string, bool>>{
           {R"({"items":[]})", true}, {R"({"items":null})", false}, {R"({"id":1})", false}}) {
    Children.Read(Parse(record));
    EXPECT_EQ(Children.Present(items), present) << record;
    EXPECT_EQ(Children.RowCount(items), 0u) << record;
  }

  // A member the sample did not show is counted, not written; an array without a table
  // fails the record rather than losing its elements, unless it is empty.
  Children.Read(Parse(R"({"items":[{"sku":"B","color":"red"},{"color":"blue"}],"other":[]})"));
  EXPECT_EQ(Children.Untaken().at("items.color"), 2);
  try {
    Children.Read(Parse(R"({"items":[{"sku":"C","boxes":[1]}]})"));
    FAIL() << "no error";
  } catch (const EArrayChildError& e) {
    EXPECT_NE(std::string(e.what()).find("$.items[0].boxes"), std::string::npos) << e.what();
  }

  // A stored path brings its table (and those above it) without a record showing it.
  EXPECT_TRUE(Children.Declare("boxes[].parts"));
  EXPECT_FALSE(Children.Declare("a[].b[].c"));  // deeper than the levels
  EXPECT_GE(TableOf("boxes"), 0);
  EXPECT_EQ(Children.Shape(static_cast<std::size_t>(TableOf("boxes[].parts"))).Level, 2);
}

}  // namespace
}  // namespace lumbrix

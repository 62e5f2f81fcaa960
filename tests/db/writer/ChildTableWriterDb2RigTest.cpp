// lumbrix-test-labels: db2rig
// The worked example of child tables on the DB2 rig: orders with tags, items and the items'
// lots loaded by Append into tables the run creates, then by Update with changed, shorter,
// empty and absent arrays, then a record with a bad grandchild value, which is written
// nowhere and copied aside once with the value's path (SQLite runs the same in
// ChildTableWriterTest).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/StrUtils.h"
#include "support/ChildTablesExample.h"
#include "support/Db2Rig.h"
#include "support/Db2RigSql.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::ReadWholeFile;
using test::TOrderTables;

class ChildTableWriterDb2RigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Rig = test::LoadDb2Rig();
    ASSERT_TRUE(Rig) << test::Db2RigMissingMessage();
    test::RunRigSql(*Rig, "drop schema if exists " + kSchema + " cascade; create schema " +
                              kSchema + "; create table " + kSchema +
                              ".r_orders (id integer primary key, customer varchar(20));");
  }
  void TearDown() override {
    if (Rig)
      test::RunRigSql(*Rig, "drop schema if exists " + kSchema + " cascade;");
  }

  // loadType: 0 Append, 2 Update.
  int Load(const std::string& records, int loadType) {
    test::WriteFileCreatingFolders(Dir.File("orders.json"), records);
    test::WriteFileCreatingFolders(
        Dir.File("orders.jif"),
        "[Load]\nConvertType=JsonToTable\nSourceType=Json\nDestType=Table\nDataItem=[]\n"
        "Sublevel=1\nDestSchema=" +
            kSchema +
            "\nDestTable=r_orders\nDestFields=id**|customer**\nColumns=1|2\n"
            "SelectedColumnNames=id|customer\nSourceFile=orders.json\nErrorsToAllow=10\n"
            "UpdateKey=id\nLoadType=" +
            std::to_string(loadType) + "\n[ChildTables]\nLevels=2\nCreateTables=1\n");
    return test::RunProgram(
        LUMBRIX_EXE,
        {"session=orders.jif", "db2_username=" + Rig->User, "db2_password=" + Rig->Password,
         "db2_server=" + Rig->Dsn, "db2_port=50000", "logfile=" + Dir.File("run.log")},
        Dir.Path().string(), Dir.File("screen.txt"));
  }

  std::vector<std::string> Rows(const std::string& table, const std::string& columns) const {
    const std::string text = Trim(test::RunRigSql(
        *Rig, "select coalesce(string_agg(concat_ws('|', " + columns + "), ',' order by " +
                  columns + "), '') from " + kSchema + "." + table + ";"));
    return text.empty() ? std::vector<std::string>() : SplitString(text, ',');
  }

  TOrderTables Tables() const {
    return {Rows("r_orders", "id, customer"),
            Rows("\"R_ORDERS_TAGS\"", "\"ROOT_ID\", \"IDX1\", \"VALUE\""),
            Rows("\"R_ORDERS_ITEMS\"", "\"ROOT_ID\", \"IDX1\", \"SKU\", \"QTY\""),
            Rows("\"R_ORDERS_ITEMS_LOTS\"", "\"ROOT_ID\", \"IDX1\", \"IDX2\", \"LOT\", \"N\"")};
  }

  std::string Log() const { return ReadWholeFile(Dir.File("run.log")); }

  const std::string kSchema = "children_rig";
  std::optional<test::TDb2Rig> Rig;
  test::ScopedUserHome Home;
  test::TempDir Dir;
};

void ExpectTables(const TOrderTables& actual, const TOrderTables& expected) {
  EXPECT_EQ(actual.Orders, expected.Orders);
  EXPECT_EQ(actual.Tags, expected.Tags);
  EXPECT_EQ(actual.Items, expected.Items);
  EXPECT_EQ(actual.Lots, expected.Lots);
}

TEST_F(ChildTableWriterDb2RigTest, AppendUpdateAndABadGrandchildOnTheRig) {
  ASSERT_EQ(Load(test::kOrdersFirstLoad, 0), 0) << Log();
  ExpectTables(Tables(), test::OrdersAfterFirstLoad());

  // Update, as the rig's MERGE differs from DB2's: order 5 has no row to update, and so
  // gets no child rows either.
  ASSERT_EQ(Load(test::kOrdersSecondLoad, 2), 0) << Log();
  TOrderTables expected = test::OrdersAfterSecondLoad();
  std::erase(expected.Orders, "5|eve");
  std::erase(expected.Items, "5|0|N|1");
  ExpectTables(Tables(), expected);

  // The lots' N column was proposed as an integer from the first load's values.
  EXPECT_NE(
      Load(R"({"id":6,"customer":"fay","items":[{"sku":"K","qty":1,"lots":[{"lot":"L6","n":6}]}]}
{"id":7,"customer":"gil","tags":["g"],"items":[{"sku":"M","qty":2,"lots":[{"lot":"L7","n":"many"}]}]}
)",
           0),
      0);
  expected.Orders.push_back("6|fay");
  expected.Items.push_back("6|0|K|1");
  expected.Lots.push_back("6|0|0|L6|6");
  ExpectTables(Tables(), expected);
  std::vector<std::string> bad;
  for (const std::string& line : SplitString(ReadWholeFile(Dir.File("orders_bad.txt")), '\n'))
    if (line.starts_with("\"7\""))
      bad.push_back(line);
  ASSERT_EQ(bad.size(), 1u) << Log();
  EXPECT_NE(bad[0].find("$.items[0].lots[0].n, table R_ORDERS_ITEMS_LOTS, column N: 'many'"),
            std::string::npos)
      << bad[0];

  // A value the server refuses is only found when the batch is sent: the batch is rolled
  // back, and only its record is left out.
  test::RunRigSql(*Rig, "alter table " + kSchema + ".\"R_ORDERS_ITEMS\" add check (\"QTY\" >= 0);");
  EXPECT_NE(Load(R"({"id":8,"customer":"hal","items":[{"sku":"P","qty":1}]}
{"id":9,"customer":"ivy","items":[{"sku":"R","qty":1},{"sku":"S","qty":-1}]}
{"id":10,"customer":"jo","tags":["j"]}
)",
                 0),
            0);
  expected.Orders.insert(expected.Orders.end(), {"8|hal", "10|jo"});
  expected.Items.push_back("8|0|P|1");
  expected.Tags.push_back("10|0|j");
  ExpectTables(Tables(), expected);
  const std::string badText = ReadWholeFile(Dir.File("orders_bad.txt"));
  EXPECT_NE(badText.find("Child row error at $.items[1], table R_ORDERS_ITEMS: "),
            std::string::npos)
      << badText;
}

}  // namespace
}  // namespace lumbrix

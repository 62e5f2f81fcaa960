// lumbrix-test-labels: sqlite
// The arrays of JSON records written into child tables by the real program on SQLite files:
// the worked example of orders, items, lots and tags through Append and Upsert, a record
// refused for one grandchild value, missing tables, made-up record ids with Replace, and the
// options that keep arrays as JSON text, and a session without a field map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/StrUtils.h"
#include "support/ChildTablesExample.h"
#include "support/SqliteImport.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::TOrderTables;

const char* const kOrdersTable =
    "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, CUSTOMER VARCHAR(20));";
const char* const kOrderFields = "ID**|CUSTOMER**";
// The parent's columns are the order's scalars; the arrays go to the child tables.
const char* const kOrderColumns = "Columns=1|2\nSelectedColumnNames=id|customer\n";

class ChildTableWriterTest : public ::testing::Test {
 protected:
  explicit ChildTableWriterTest(const char* createSql = kOrdersTable)
      : Import(LUMBRIX_EXE, createSql) {}

  // Load type by its session number (0 Append, 1 Replace, 3 Upsert); `children` are the
  // keys of the [ChildTables] section.
  int Load(const std::string& records, int loadType, const std::string& children,
           const std::string& load = kOrderColumns, const std::string& fields = kOrderFields,
           const std::string& table = "ORDERS") {
    return Import.Run(records, table, fields,
                      load + "LoadType=" + std::to_string(loadType) + "\nUpdateKey=ID\n" +
                          "ErrorsToAllow=10\n[ChildTables]\n" + children);
  }

  std::vector<std::string> Rows(const std::string& select) const {
    std::vector<std::string> rows;
    for (const auto& row : Import.Rows(select)) {
      std::string text;
      for (const std::string& value : row)
        text += (text.empty() ? "" : "|") + value;
      rows.push_back(text);
    }
    return rows;
  }

  TOrderTables Tables(const std::string& root = "ROOT_ID") const {
    return {
        Rows("select ID, CUSTOMER from ORDERS order by 1"),
        Rows("select " + root + ", IDX1, VALUE from ORDERS_tags order by 1, 2"),
        Rows("select " + root + ", IDX1, sku, qty from ORDERS_items order by 1, 2"),
        Rows("select " + root + ", IDX1, IDX2, lot, n from ORDERS_items_lots order by 1, 2, 3")};
  }

  test::TSqliteImport Import;
};

void ExpectTables(const TOrderTables& actual, const TOrderTables& expected) {
  EXPECT_EQ(actual.Orders, expected.Orders);
  EXPECT_EQ(actual.Tags, expected.Tags);
  EXPECT_EQ(actual.Items, expected.Items);
  EXPECT_EQ(actual.Lots, expected.Lots);
}

TEST_F(ChildTableWriterTest, AppendThenUpsertReplacesEachOrdersChildRowsAsASet) {
  ASSERT_EQ(Load(test::kOrdersFirstLoad, 0, "Levels=2\nCreateTables=1\n"), 0) << Import.LogText();
  ExpectTables(Tables(), test::OrdersAfterFirstLoad());
  // The proposed tables are kept in the order of their key columns.
  EXPECT_EQ(Rows("select count(*) from sqlite_master where name='ORDERS_items_lots' and sql like "
                 "'%PRIMARY KEY(\"ROOT_ID\",\"IDX1\",\"IDX2\")%without rowid'"),
            std::vector<std::string>{"1"});

  ASSERT_EQ(Load(test::kOrdersSecondLoad, 3, "Levels=2\n"), 0) << Import.LogText();
  ExpectTables(Tables(), test::OrdersAfterSecondLoad());

  // Told to clear them, an order without its arrays loses its child rows: the tables come
  // from the names the session stored, as no record of this file shows them.
  const std::string storedNames =
      "Levels=2\nPath1=tags\nTable1=ORDERS_tags\nPath2=items\nTable2=ORDERS_items\n"
      "Path3=items[].lots\nTable3=ORDERS_items_lots\n";
  ASSERT_EQ(Load(R"({"id":4,"customer":"dee"})", 3, "AbsentArray=Clear\n" + storedNames), 0);
  TOrderTables expected = test::OrdersAfterSecondLoad();
  std::erase(expected.Tags, "4|0|x");
  std::erase(expected.Items, "4|0|G|9");
  std::erase(expected.Lots, "4|0|0|L9|9");
  ExpectTables(Tables(), expected);

  // Update writes no child rows for an order that has no row to update.
  ASSERT_EQ(Load(R"({"id":9,"customer":"x","items":[{"sku":"Q","qty":1}]})", 2, "Levels=2\n"), 0);
  ExpectTables(Tables(), expected);

  // The same among orders that are there, their parents updated together: each present
  // order's sets are replaced, the absent one writes nothing.
  ASSERT_EQ(Load(R"({"id":1,"customer":"al","items":[{"sku":"P","qty":2}]})"
                 "\n"
                 R"({"id":9,"customer":"x","tags":["t"],"items":[{"sku":"Q","qty":1}]})"
                 "\n"
                 R"({"id":"5","customer":"eva","tags":[]})",
                 2, storedNames),
            0)
      << Import.LogText();
  expected.Orders = {"1|al", "2|bob", "3|cy2", "4|dee", "5|eva"};
  expected.Items = {"1|0|P|2", "2|0|C|5", "5|0|N|1"};
  expected.Lots = {};
  ExpectTables(Tables(), expected);
}

// The tables are made beforehand: proposed from these records, a column that holds "many"
// would be text.
class ChildTableBadValueTest : public ChildTableWriterTest {
 protected:
  ChildTableBadValueTest()
      : ChildTableWriterTest(
            "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, CUSTOMER VARCHAR(20));"
            "CREATE TABLE ORDERS_tags (ROOT_ID INTEGER, IDX1 INTEGER, VALUE VARCHAR(9));"
            "CREATE TABLE ORDERS_items (ROOT_ID INTEGER, IDX1 INTEGER, sku VARCHAR(9), qty "
            "INTEGER);"
            "CREATE TABLE ORDERS_items_lots (ROOT_ID INTEGER, IDX1 INTEGER, IDX2 INTEGER, "
            "lot VARCHAR(9), n INTEGER);") {}
};

TEST_F(ChildTableBadValueTest, RecordWithABadGrandchildValueIsWrittenNowhereAndCopiedAsideOnce) {
  // The bad record comes after a good one in the same transaction, which must survive its
  // rollback; the one after it is written as usual.
  const std::string records =
      R"({"id":1,"customer":"ann","tags":["t"],"items":[{"sku":"A","qty":2,"lots":[{"lot":"L1","n":1}]}]}
{"id":2,"customer":"bob","tags":["u"],"items":[{"sku":"C","qty":5},{"sku":"D","qty":1,"lots":[{"lot":"L4","n":"many"}]}]}
{"id":3,"customer":"cy","items":[{"sku":"F","qty":4,"lots":[{"lot":"L5","n":2}]}]}
)";
  EXPECT_NE(Load(records, 0, "Levels=2\n"), 0);
  ExpectTables(
      Tables(),
      {{"1|ann", "3|cy"}, {"1|0|t"}, {"1|0|A|2", "3|0|F|4"}, {"1|0|0|L1|1", "3|0|0|L5|2"}});
  const std::vector<std::string> bad = Import.BadLines();
  ASSERT_EQ(bad.size(), 1u) << Import.LogText();
  EXPECT_TRUE(bad[0].starts_with("\"2\",\"bob\",")) << bad[0];
  EXPECT_NE(bad[0].find("$.items[1].lots[0].n, table ORDERS_items_lots, column n: 'many' is not a "
                        "valid integer value"),
            std::string::npos)
      << bad[0];
}

// Values that convert but that the database refuses: the records go in batches, and the
// refusal is only known when the batch is sent.
class ChildTableRefusedRowTest : public ChildTableWriterTest {
 protected:
  static constexpr const char* kTables =
      "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, CUSTOMER VARCHAR(20));"
      "CREATE TABLE ORDERS_items (ROOT_ID INTEGER, IDX1 INTEGER, sku VARCHAR(9), qty "
      "INTEGER CHECK (qty >= 0), UNIQUE (ROOT_ID, IDX1));";

  ChildTableRefusedRowTest() : ChildTableWriterTest(kTables) {}

  static std::string Order(int id, const std::string& items) {
    return R"({"id":)" + std::to_string(id) + R"(,"customer":"c)" + std::to_string(id) +
           R"(","items":[)" + items + "]}\n";
  }
};

TEST_F(ChildTableRefusedRowTest, RefusedChildRowTakesOnlyItsOwnRecordOutOfTheBatch) {
  // 2,500 orders span three batches; order 1,500 has a refused item in the middle batch.
  std::string records;
  for (int id = 1; id <= 2500; ++id)
    records += Order(
        id, id == 1500 ? R"({"sku":"A","qty":1},{"sku":"B","qty":-1})" : R"({"sku":"A","qty":1})");
  EXPECT_NE(Load(records, 0, "Levels=1\n"), 0);
  EXPECT_EQ(Rows("select count(*), sum(ID) from ORDERS"),
            std::vector<std::string>{"2499|" + std::to_string(2500 * 2501 / 2 - 1500)});
  EXPECT_EQ(Rows("select count(*) from ORDERS_items where ROOT_ID <> 1500"),
            std::vector<std::string>{"2499"});
  EXPECT_EQ(Rows("select count(*) from ORDERS_items where ROOT_ID = 1500"),
            std::vector<std::string>{"0"});
  const std::vector<std::string> bad = Import.BadLines();
  ASSERT_EQ(bad.size(), 1u) << Import.LogText();
  EXPECT_TRUE(bad[0].starts_with("\"1500\",\"c1500\",")) << bad[0];
  EXPECT_NE(bad[0].find("Child row error at $.items[1], table ORDERS_items: "), std::string::npos)
      << bad[0];
  EXPECT_NE(bad[0].find("CHECK constraint failed"), std::string::npos) << bad[0];
}

TEST_F(ChildTableRefusedRowTest, PastTheErrorLimitTheRecordsAfterTheRefusedOneAreNotWritten) {
  // One error is allowed; the second ends the work.
  const std::string records =
      Order(1, R"({"sku":"A","qty":1})") + Order(2, R"({"sku":"B","qty":-1})") +
      Order(3, R"({"sku":"C","qty":-1})") + Order(4, R"({"sku":"D","qty":1})");
  EXPECT_NE(Import.Run(records, "ORDERS", kOrderFields,
                       std::string(kOrderColumns) +
                           "LoadType=0\nUpdateKey=ID\nErrorsToAllow=1\n[ChildTables]\nLevels=1\n"),
            0);
  EXPECT_EQ(Rows("select ID from ORDERS"), std::vector<std::string>{"1"});
  EXPECT_EQ(Rows("select ROOT_ID, sku from ORDERS_items"), std::vector<std::string>{"1|A"});
  EXPECT_EQ(Import.BadLines().size(), 2u) << Import.LogText();
}

TEST_F(ChildTableRefusedRowTest, ErrorLimitInABatchSentBesideTheReadingStopsAtTheSameRecord) {
  // The first batch is sent on the second thread while the second is read; its two refused
  // records end the work, and nothing after the second of them is written, whichever thread
  // sent it.
  std::string records;
  for (int id = 1; id <= 2500; ++id)
    records +=
        Order(id, id == 600 || id == 700 ? R"({"sku":"B","qty":-1})" : R"({"sku":"A","qty":1})");
  for (const bool oneThread : {false, true}) {
    SCOPED_TRACE(oneThread ? "one thread" : "two threads");
    if (oneThread)
      setenv("LUMBRIX_THREADS", "1", 1);
    test::TSqliteImport import(LUMBRIX_EXE, kTables);
    EXPECT_NE(import.Run(records, "ORDERS", kOrderFields,
                         std::string(kOrderColumns) +
                             "LoadType=0\nUpdateKey=ID\nErrorsToAllow=1\n[ChildTables]\n"
                             "Levels=1\n"),
              0);
    unsetenv("LUMBRIX_THREADS");
    EXPECT_EQ(import.Rows("select count(*) || '|' || min(ID) || '|' || max(ID) from ORDERS"),
              (std::vector<std::vector<std::string>>{{"698|1|699"}}));
    EXPECT_EQ(import.Rows("select count(*) from ORDERS_items"),
              (std::vector<std::vector<std::string>>{{"698"}}));
    EXPECT_EQ(import.BadLines().size(), 2u) << import.LogText();
  }
}

TEST_F(ChildTableRefusedRowTest, RootTwiceInOneBatchKeepsTheChildRowsOfItsLastRecord) {
  // Upsert: the later record of an order replaces its items; one without items keeps them.
  const std::string records = Order(7, R"({"sku":"A","qty":1},{"sku":"B","qty":2})") +
                              Order(7, R"({"sku":"C","qty":3})") +
                              Order(8, R"({"sku":"D","qty":4},{"sku":"E","qty":5})") +
                              R"({"id":8,"customer":"later"})" + "\n";
  ASSERT_EQ(Load(records, 3, "Levels=1\n"), 0) << Import.LogText();
  EXPECT_EQ(Rows("select ID, CUSTOMER from ORDERS order by 1"),
            (std::vector<std::string>{"7|c7", "8|later"}));
  EXPECT_EQ(Rows("select ROOT_ID, IDX1, sku from ORDERS_items order by 1, 2"),
            (std::vector<std::string>{"7|0|C", "8|0|D", "8|1|E"}));
}

TEST_F(ChildTableWriterTest, MissingChildTablesStopTheRunBeforeAnythingIsWritten) {
  EXPECT_NE(Load(test::kOrdersFirstLoad, 0, "Levels=2\n"), 0);
  EXPECT_TRUE(Rows("select ID from ORDERS").empty());
  EXPECT_TRUE(Rows("select name from sqlite_master where name like 'ORDERS_%'").empty());
  const std::string log = Import.LogText();
  EXPECT_NE(log.find("The child tables below do not exist."), std::string::npos) << log;
  EXPECT_NE(log.find(R"(create table "ORDERS_items_lots" ( "ROOT_ID" integer not null , )"
                     R"("IDX1" integer not null , "IDX2" integer not null , "lot" varchar(255), )"
                     R"("n" bigint, CONSTRAINT "pk_ORDERS_items_lots" )"
                     R"(PRIMARY KEY("ROOT_ID","IDX1","IDX2") ) without rowid;)"),
            std::string::npos)
      << log;
}

TEST_F(ChildTableWriterTest, ArraysKeptAsJsonTextWhereTheOptionsSaySo) {
  // Scalar arrays stay in their row, and arrays below the chosen level in their element.
  test::TSqliteImport import(LUMBRIX_EXE,
                             "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, TAGS VARCHAR(40));"
                             "CREATE TABLE ORDERS_items (ROOT_ID INTEGER, IDX1 INTEGER, "
                             "sku VARCHAR(9), lots VARCHAR(80));");
  ASSERT_EQ(import.Run(test::kOrdersFirstLoad, "ORDERS", "ID**|TAGS**",
                       "Columns=1|3\nSelectedColumnNames=id|tags\nUpdateKey=ID\n"
                       "[ChildTables]\nLevels=1\nScalarArrays=Json\n"),
            0)
      << import.LogText();
  const auto items = import.Rows("select ROOT_ID, IDX1, sku, lots from ORDERS_items limit 2");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], (std::vector<std::string>{"1", "0", "A",
                                                R"([{"lot":"L1","n":1},{"lot":"L2","n":1}])"}));
  EXPECT_EQ(items[1], (std::vector<std::string>{"1", "1", "B", "[]"}));
  EXPECT_EQ(import.Rows("select TAGS from ORDERS where ID=1")[0][0], R"(["new","vip"])");
  EXPECT_TRUE(import.Rows("select name from sqlite_master where name='ORDERS_tags'").empty());
}

TEST_F(ChildTableWriterTest, HostileMemberNamesMakeQuotedTablesAndColumns) {
  const std::string records =
      R"({"id":1,"customer":"ann","it\"ems; drop table ORDERS":[{"s\"ku":"A"}],)"
      R"("x.y":[{"v":1}],"x_y":[{"v":2}]})"
      "\n";
  ASSERT_EQ(Load(records, 0, "Levels=1\nCreateTables=1\n"), 0) << Import.LogText();
  EXPECT_EQ(Rows(R"(select ROOT_ID, IDX1, "s""ku" from "ORDERS_it""ems; drop table ORDERS")"),
            std::vector<std::string>{"1|0|A"});
  EXPECT_EQ(Rows("select ID from ORDERS"), std::vector<std::string>{"1"});
  // Two paths that make the same name keep apart.
  EXPECT_EQ(Rows("select v from ORDERS_x_y"), std::vector<std::string>{"1"});
  EXPECT_EQ(Rows("select v from ORDERS_x_y_2"), std::vector<std::string>{"2"});
}

// Without an update key each record gets an id of the program's, continuing after the
// largest in the table; Replace empties the children with the parent.
class ChildTableRecordIdTest : public ChildTableWriterTest {
 protected:
  ChildTableRecordIdTest()
      : ChildTableWriterTest(
            "CREATE TABLE ORDERS (ID INTEGER, CUSTOMER VARCHAR(20), RECORD_ID BIGINT);") {}

  int LoadWithoutKey(const std::string& records, int loadType) {
    return Import.Run(records, "ORDERS", kOrderFields,
                      std::string(kOrderColumns) + "LoadType=" + std::to_string(loadType) +
                          "\n[ChildTables]\nLevels=1\nCreateTables=1\n");
  }
};

TEST_F(ChildTableRecordIdTest, IdsContinueFromRunToRunAndReplaceStartsAgain) {
  const std::string two =
      R"({"id":1,"customer":"ann","items":[{"sku":"A"},{"sku":"B"}]}
{"id":2,"customer":"bob","items":[{"sku":"C"}]}
)";
  ASSERT_EQ(LoadWithoutKey(two, 0), 0) << Import.LogText();
  ASSERT_EQ(LoadWithoutKey(two, 0), 0) << Import.LogText();
  EXPECT_EQ(Rows("select RECORD_ID, ID from ORDERS order by 1"),
            (std::vector<std::string>{"1|1", "2|2", "3|1", "4|2"}));
  EXPECT_EQ(Rows("select ROOT_RECORD_ID, IDX1, sku from ORDERS_items order by 1, 2"),
            (std::vector<std::string>{"1|0|A", "1|1|B", "2|0|C", "3|0|A", "3|1|B", "4|0|C"}));

  ASSERT_EQ(LoadWithoutKey(R"({"id":7,"customer":"cy","items":[{"sku":"Q"}]})", 1), 0);
  EXPECT_EQ(Rows("select RECORD_ID, ID from ORDERS"), std::vector<std::string>{"1|7"});
  EXPECT_EQ(Rows("select ROOT_RECORD_ID, IDX1, sku from ORDERS_items"),
            std::vector<std::string>{"1|0|Q"});
}

// A session without a field map writes the source columns into the table's fields by
// position; the arrays going to child tables are no such column, so they land neither in
// the fields after the scalars nor a second time in same-named ones.
class ChildTableWithoutFieldMapTest : public ChildTableWriterTest {
 protected:
  ChildTableWithoutFieldMapTest()
      : ChildTableWriterTest(
            "CREATE TABLE ORDERS (ID INTEGER, CUSTOMER VARCHAR(20), TAGS VARCHAR(40), "
            "ITEMS VARCHAR(200), RECORD_ID BIGINT);") {}
};

TEST_F(ChildTableWithoutFieldMapTest, ArrayColumnsAreLeftOutOfThePositionalMap) {
  ASSERT_EQ(
      Import.Run(test::kOrdersFirstLoad, "ORDERS", "", "[ChildTables]\nLevels=2\nCreateTables=1\n"),
      0)
      << Import.LogText();
  ExpectTables(Tables("ROOT_RECORD_ID"), test::OrdersAfterFirstLoad());
  EXPECT_EQ(Rows("select count(*) from ORDERS where TAGS is not null or ITEMS is not null"),
            std::vector<std::string>{"0"});
  EXPECT_NE(Import.LogText().find(
                "Not written into ORDERS (their arrays go to child tables): tags, items"),
            std::string::npos)
      << Import.LogText();
}

TEST(ChildTableRecordIdMissingTest, ParentWithoutTheIdColumnIsToldHowToAddIt) {
  test::TSqliteImport import(LUMBRIX_EXE, kOrdersTable);
  EXPECT_NE(import.Run(test::kOrdersFirstLoad, "ORDERS", kOrderFields,
                       std::string(kOrderColumns) + "[ChildTables]\nLevels=1\nCreateTables=1\n"),
            0);
  EXPECT_NE(import.LogText().find(R"(alter table "ORDERS" add "RECORD_ID" bigint)"),
            std::string::npos)
      << import.LogText();
  EXPECT_TRUE(import.Rows("select ID from ORDERS").empty());
}

}  // namespace
}  // namespace lumbrix

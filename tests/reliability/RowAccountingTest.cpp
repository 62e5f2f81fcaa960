// lumbrix-test-labels: sqlite slow
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/RowAccounting.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::ReadWholeFile;

const std::int64_t kRecords = 1'000'000;

// SQLite keeps whatever text it is given in a VARCHAR column, so the table's own check
// refuses a name longer than the column as DB2 does; the key and the INTEGER and DATE
// columns are left to the program and the database as they are.
const char* const kCreateTable =
    "CREATE TABLE ACC (ID INTEGER PRIMARY KEY, NAME VARCHAR(20) CHECK (length(NAME) <= 20), "
    "AMOUNT INTEGER, BORN DATE);";

test::TTableTotals ReadTotals(const std::string& database) {
  test::TTableTotals totals;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  const std::string sql = test::TableTotalsSql("ACC");
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  if (st && sqlite3_step(st) == SQLITE_ROW) {
    std::int64_t* fields[] = {&totals.Rows, &totals.IdSum, &totals.AmountSum, &totals.TaggedNames,
                              &totals.NullDates};
    for (int i = 0; i < 5; ++i)
      *fields[i] = sqlite3_column_int64(st, i);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return totals;
}

// The table ACC in acc.db of the folder, made by the program from an SQL script.
void CreateTable(const test::TempDir& dir, const std::string& log) {
  test::WriteWholeFile(dir.File("create.sql"), kCreateTable);
  ASSERT_EQ(test::RunProgram(LUMBRIX_EXE,
                             {"dbtype=Sqlite", "database=acc.db", "createdb=1",
                              "dest_sql=create.sql", "logfile=" + log},
                             dir.Path().string()),
            0);
}

// A million records with one in a hundred bad, imported by the program with no error limit
// into a real SQLite database file.
TEST(RowAccountingTest, EveryRecordIsImportedOrAccountedForOnTheSqliteKind) {
  test::ScopedUserHome home;
  test::TempDir dir;
  const std::string log = dir.File("run.log");
  ASSERT_NO_FATAL_FAILURE(CreateTable(dir, log));
  const test::TAccountingSource source =
      test::WriteAccountingSource(dir.File("acc.json"), kRecords);
  test::WriteWholeFile(dir.File("acc.jif"),
                       "[Load]\nConvertType=JsonToTable\nSourceType=Json\nDestType=Table\n"
                       "DataItem=[]\nSublevel=1\nDestTable=ACC\n"
                       "DestFields=ID**|NAME**|AMOUNT**|BORN**\nSourceFile=acc.json\n"
                       "ErrorsToAllow=0\n\n[TargetDB]\nDBType=Sqlite\nDatabase=acc.db\n");

  EXPECT_EQ(
      test::RunProgram(LUMBRIX_EXE, {"session=acc.jif", "logfile=" + log}, dir.Path().string()), 1);

  const test::TTableTotals table = ReadTotals(dir.File("acc.db"));
  const test::TRunAccount account = test::ReadRunAccount(dir.File("acc_bad.txt"), 4, log);
  test::ExpectEveryRecordAccounted(source, table, account,
                                   test::ExpectedStages(source, "set value col 3"));
  const std::string text = ReadWholeFile(log);
  const std::string bad = std::to_string(kRecords - table.Rows);
  EXPECT_NE(text.find(std::to_string(table.Rows) + " records    Elapsed: "), std::string::npos);
  EXPECT_NE(text.find(bad + " rows can not convert."), std::string::npos);
}

// Pretty-printed records: the record that does not parse spans lines, and values hold line
// breaks and quotes; each failed record still takes exactly one line of the bad-row file.
TEST(RowAccountingTest, PrettyPrintedFailuresTakeOneBadFileLineEach) {
  test::ScopedUserHome home;
  test::TempDir dir;
  const std::string log = dir.File("run.log");
  ASSERT_NO_FATAL_FAILURE(CreateTable(dir, log));
  const auto record = [](const std::string& id, const std::string& name, const std::string& amount,
                         const std::string& born) {
    return "{\n  \"id\": " + id + ",\n  \"name\": " + name + ",\n  \"amount\": " + amount +
           ",\n  \"born\": \"" + born + "\"\n}\n";
  };
  test::WriteWholeFile(
      dir.File("acc.json"),
      record("1", "\"good\\none\"", "1", "2001-01-05") + record("2", "oops", "2", "2001-01-05") +
          record("3", "\"fine\"", "3", "2001-01-05") +
          record("1", "\"dup\\r\\nkey \\\"q\\\"\"", "4", "2001-01-05") +
          record("5", "\"n5\\n\"", "\"12x\"", "2001-01-05") +
          record("6", "\"n6\"", "6", "2001-02-30") + record("7", "\"n7\"", "7", "2001-01-07"));
  test::WriteWholeFile(dir.File("acc.jif"),
                       "[Load]\nConvertType=JsonToTable\nSourceType=Json\nDestType=Table\n"
                       "DataItem=[]\nSublevel=1\nDestTable=ACC\n"
                       "DestFields=ID**|NAME**|AMOUNT**|BORN**\nSourceFile=acc.json\n"
                       "ErrorsToAllow=0\n\n[TargetDB]\nDBType=Sqlite\nDatabase=acc.db\n");

  EXPECT_EQ(
      test::RunProgram(LUMBRIX_EXE, {"session=acc.jif", "logfile=" + log}, dir.Path().string()), 1);

  const test::TTableTotals table = ReadTotals(dir.File("acc.db"));
  EXPECT_EQ(table.Rows, 3);
  EXPECT_EQ(table.IdSum, 1 + 3 + 7);
  const std::vector<std::string> lines = test::ReadBadFileLines(dir.File("acc_bad.txt"));
  ASSERT_EQ(lines.size(), 4u) << ReadWholeFile(dir.File("acc_bad.txt"));
  for (const std::string& line : lines)
    EXPECT_EQ(test::CountQuotedValues(line), 4) << line;
  // The record that does not parse, whole, in the first column.
  EXPECT_TRUE(lines[0].starts_with("\"{   \"\"id\"\": 2,   \"\"name\"\": oops,")) << lines[0];
  EXPECT_EQ(lines[1], "\"1\",\"dup key \"\"q\"\"\",\"4\",\"2001-01-05\"");
  EXPECT_EQ(lines[2], "\"5\",\"n5\",\"12x\",\"2001-01-05\"");
  EXPECT_EQ(lines[3], "\"6\",\"n6\",\"6\",\"2001-02-30\"");
  const std::string text = ReadWholeFile(log);
  EXPECT_NE(text.find("Can not parse JSON on line 7"), std::string::npos) << text;
  EXPECT_NE(text.find("3 records    Elapsed: "), std::string::npos);
  EXPECT_NE(text.find(".  4 rows can not convert."), std::string::npos);
}

}  // namespace
}  // namespace lumbrix

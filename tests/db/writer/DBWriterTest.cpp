// lumbrix-test-labels: sqlite db2rig
// lumbrix-test-lock: db2rig-writer-tables
// The database writer on a real SQLite file and on the DB2 kind over the DB2 rig
// (PostgreSQL through psqlODBC, configured for statement-level rollback so that a failing
// row leaves its transaction usable, as DB2 does). The rows come from a reader driven by a
// test loop in the converter's order: BeginRecord, SetValue per column, Write; a failing row
// goes to the bad-row file. DB2's MERGE cannot run on the rig: its text is checked in
// SqlCreatorTest, and upsert runs here on SQLite only.
#include <gtest/gtest.h>

#include "app/Startup.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "base/Log.h"
#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "db/destoptions/DBTableStruct.h"
#include "db/factory/DBConvertObjectFactory.h"
#include "db/factory/DBObjectFactory.h"
#include "db/factory/SqlExecutor.h"
#include "db/logon/DBLogon.h"
#include "db/writer/DBWriter.h"
#include "session/BadFileCreator.h"
#include "support/Db2Rig.h"
#include "support/TableReader.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

struct TKindCase {
  const char* Name;
  const char* Kind;
  bool Rig;
};

void PrintTo(const TKindCase& c, std::ostream* os) {
  *os << c.Name;
}

class TBadRowReader : public test::TTableReader {
 public:
  TBadRowReader(std::string badFile, std::vector<std::string> columns,
                std::vector<std::vector<std::string>> rows)
      : TTableReader(std::move(columns), std::move(rows)), FBadFile(std::move(badFile)) {}
  std::string GetBadFileName() override { return FBadFile; }

 private:
  std::string FBadFile;
};

const std::vector<std::string> kColumns = {"id", "name", "qty", "amount", "flag", "created"};

const std::vector<std::pair<int, std::int64_t>> kCommitPoints = {
    {999, 0}, {1000, 1000}, {1999, 1000}, {2000, 2000}};

// Row i (from 1) of the 2,500-row source; the comments name what each rule exercises.
std::vector<std::string> SourceRow(int i) {
  const std::string n = std::to_string(i);
  std::string qty = n;
  if (i % 7 == 0)
    qty = "";  // typed null
  else if (i % 11 == 0)
    qty = "(42)";  // parenthesised number
  else if (i % 23 == 0)
    qty = "(null)";
  std::string name = "n" + n;
  if (i % 19 == 0)
    name = "NULL";  // the field's null marker
  std::string flag = i % 2 == 0 ? "true" : "false";
  if (i % 13 == 0)
    flag = "N/A";
  std::string created =
      "2020-01-15 10:30:" + std::string(i % 60 < 10 ? "0" : "") + std::to_string(i % 60);
  if (i % 17 == 0)
    created = "1900-01-01";  // no date
  return {n, name, qty, n + ".5", flag, created};
}

// Rows 1..count with names prefix + id, for replacing, updating and upserting.
std::vector<std::vector<std::string>> NamedRows(int count, const std::string& prefix,
                                                bool allColumns) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 1; i <= count; ++i) {
    std::vector<std::string> row = SourceRow(i);
    row[1] = prefix + std::to_string(i);
    if (!allColumns)
      row.resize(2);
    rows.push_back(row);
  }
  return rows;
}

class DBWriterTest : public ::testing::TestWithParam<TKindCase> {
 protected:
  void SetUp() override {
    RunUnitStartup();
    FFactory = std::make_unique<TDBObjectFactory>(GetParam().Kind);
    TIniFile ini(FDir.File("logon.jif"));
    if (GetParam().Rig) {
      auto rig = test::LoadDb2Rig();
      ASSERT_TRUE(rig) << test::Db2RigMissingMessage();
      test::WriteDb2RigLogon(ini, "TargetDB", *rig);
    } else {
      ini.WriteString("TargetDB", "DBType", "Sqlite");
      ini.WriteString("TargetDB", "Database", FDir.File("writer.db"));
    }
    ASSERT_TRUE(FFactory->GetLogon().LogonViaIni(FDir.File("logon.jif"), "TargetDB"));
    if (GetParam().Rig) {
      // A schema per test: CTest runs the tests side by side, and one test's DROP SCHEMA
      // must not wait for the open transaction of another.
      const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      FSchema = "writer_" + LowerCase(test.substr(0, std::min<std::size_t>(test.find('/'), 40)));
      FFactory->GetSqlExecutor().Execute(
          "drop schema if exists " + FSchema + " cascade;\ncreate schema " + FSchema + ";\n" +
          "create table " + FSchema +
          ".w_orders (id integer primary key, name varchar(80), qty integer, amount double "
          "precision, flag smallint, created timestamp);");
    } else
      FFactory->GetSqlExecutor().Execute(
          "create table w_orders (id integer primary key, name varchar(80), qty integer, "
          "amount double, flag boolean, created timestamp);");
    FConvert.SetConnection(&FFactory->GetConnection());
    FWriter = FConvert.CreateWriter();
    FTable.SetObjectFactory(FFactory.get());
  }

  std::string Schema() const { return FSchema; }
  std::string Qualified() const { return FSchema.empty() ? "w_orders" : FSchema + ".w_orders"; }

  // The structure as the destination options give it: filled from the database, then the
  // written fields with their date formats and null markers.
  void Configure(const std::string& loadType, const std::vector<std::string>& fields,
                 const std::string& key = "") {
    FTable.Clear();
    FTable.SetSchema(Schema());
    FTable.SetTableName("w_orders");
    FTable.SetLoadType(loadType);
    FTable.SetUpdateKey(key);
    FTable.FillStruct();
    FTable.SetFieldNames(fields);
    FTable.DateFormats().Add("created", "yyyy-mm-dd hh24:mi:ss");
    FTable.NullValues().Add("name", "NULL");
    FWriter->SetTableStruct(&FTable);
  }

  // The converter's row loop; returns the rows that failed. `afterWrite` sees every written
  // record.
  int Run(TBadRowReader& reader, const std::function<void()>& afterWrite = {}) {
    TBadFileCreator badFile;
    reader.Open();
    badFile.SetReader(&reader);
    badFile.StartCreate();
    FWriter->BeforeWork();
    int failed = 0;
    for (; reader.HasNext(); reader.Next()) {
      try {
        FWriter->BeginRecord();
        for (int c = 0; c < reader.ColumnCount(); ++c)
          FWriter->SetValue(c, reader.ColumnValue(c));
        FWriter->Write();
        if (afterWrite)
          afterWrite();
      } catch (const ELumbrixError& e) {
        ++failed;
        FLastError = e.what();
        badFile.AddBadRow();
      }
    }
    FWriter->AfterWork();
    badFile.EndCreate();
    return failed;
  }

  // Through a second connection: only committed rows are seen.
  std::int64_t CommittedCount(const std::string& where = "") {
    TDBObjectFactory other(GetParam().Kind);
    EXPECT_TRUE(other.GetLogon().LogonViaIni(FDir.File("logon.jif"), "TargetDB"));
    return Count(other.GetConnection(), where);
  }

  // Committed counts seen after the 999th, 1000th, 1999th and 2000th written record.
  using TSeen = std::vector<std::pair<int, std::int64_t>>;
  int RunWatchingCommits(TBadRowReader& reader, TSeen& seen, const std::string& where = "") {
    auto& uni = dynamic_cast<TUniDBWriter&>(*FWriter);
    return Run(reader, [&] {
      const int written = uni.RecordIndex();
      if (written == 999 || written == 1000 || written == 1999 || written == 2000)
        seen.emplace_back(written, CommittedCount(where));
    });
  }

  std::int64_t Count(TDBConnection& connection, const std::string& where = "") {
    TDBQuery q(&connection);
    q.SetSQL("select count(*) from " + Qualified() + (where.empty() ? "" : " where " + where));
    q.Open();
    return std::stoll(q.Fields(0).AsString());
  }

  // id=value texts of one column, "(null)" for null.
  std::string Column(const std::string& column, const std::string& ids) {
    TDBQuery q(&FFactory->GetConnection());
    q.SetSQL("select id, " + column + " from " + Qualified() + " where id in (" + ids +
             ") order by id");
    q.Open();
    std::string text;
    for (; !q.Eof(); q.Next())
      text += q.Fields(0).AsString() + "=" +
              (q.Fields(1).IsNull() ? std::string("(null)") : q.Fields(1).AsString()) + " ";
    return text;
  }

  test::ScopedUserHome FHome;
  test::TempDir FDir;
  std::unique_ptr<TDBObjectFactory> FFactory;
  TDBConvertObjectFactory FConvert;
  std::unique_ptr<TDBWriter> FWriter;
  TDBTableStruct FTable;
  std::string FLastError;
  std::string FSchema;
};

TEST_P(DBWriterTest, AppendCommitsEveryThousandAndSendsFailingRowsToTheBadFile) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 1; i <= 2500; ++i)
    rows.push_back(SourceRow(i));
  // Index 1499: a duplicate key that the database refuses, with a quote and a line break
  // for the bad-row file. Index 699: a quantity that is no number, refused before the
  // database sees it.
  rows[1499] = {"1", "bad \"quoted\"\r\nname", "5", "1.5", "true", "2020-01-15 10:30:00"};
  rows[699][2] = "12x";
  Configure("Append", kColumns);
  EXPECT_EQ(FWriter->GetDescription(), GetParam().Rig ? "To Table: \"" + FSchema + "\".\"w_orders\""
                                                      : std::string("To Table: \"w_orders\""));
  TBadRowReader reader(FDir.File("orders_bad.txt"), kColumns, rows);
  TSeen seen;
  EXPECT_EQ(RunWatchingCommits(reader, seen), 2);
  EXPECT_EQ(seen, kCommitPoints);
  EXPECT_EQ(CommittedCount(), 2498);
  EXPECT_NE(FLastError.find("insert into"), std::string::npos) << FLastError;

  const std::string bad = test::ReadWholeFile(FDir.File("orders_bad.txt"));
  EXPECT_NE(bad.find("\"700\",\"n700\",\"12x\""), std::string::npos) << bad;
  EXPECT_NE(bad.find("\"1\",\"bad \"\"quoted\"\" name\",\"5\""), std::string::npos) << bad;

  // Accounting parentheses mean a negative amount.
  EXPECT_EQ(Column("qty", "1,7,11,23"), "1=1 7=(null) 11=-42 23=(null) ");
  EXPECT_EQ(Column("name", "18,19"), "18=n18 19=(null) ");
  EXPECT_EQ(Column("flag", "1,2,13"), "1=0 2=1 13=(null) ");
  EXPECT_EQ(Column("amount", "3"), "3=3.5 ");
  EXPECT_EQ(Column("created", "16,17"), "16=2020-01-15 10:30:16 17=(null) ");
}

TEST_P(DBWriterTest, ReplaceThenUpdateOf2500RowsCommitEveryThousand) {
  Configure("Append", kColumns);
  TBadRowReader first(FDir.File("a_bad.txt"), kColumns, {SourceRow(9999)});
  ASSERT_EQ(Run(first), 0);

  Configure("Replace", kColumns);
  TBadRowReader replace(FDir.File("b_bad.txt"), kColumns, NamedRows(2500, "r", true));
  TSeen seen;
  EXPECT_EQ(RunWatchingCommits(replace, seen), 0);
  EXPECT_EQ(seen, kCommitPoints);
  EXPECT_EQ(CommittedCount(), 2500);
  EXPECT_EQ(Column("name", "1,2500,9999"), "1=r1 2500=r2500 ");

  Configure("Update", {"id", "name"}, "id");
  TBadRowReader update(FDir.File("c_bad.txt"), {"id", "name"}, NamedRows(2500, "u", false));
  seen.clear();
  EXPECT_EQ(RunWatchingCommits(update, seen, "name like 'u%'"), 0);
  EXPECT_EQ(seen, kCommitPoints);
  EXPECT_EQ(CommittedCount("name like 'u%'"), 2500);
  EXPECT_EQ(Column("qty", "2,3"), "2=2 3=3 ");
}

TEST_P(DBWriterTest, UpsertOf2500RowsCommitsEveryThousand) {
  if (GetParam().Rig)
    GTEST_SKIP() << "the rig cannot run DB2's MERGE; its text is checked in SqlCreatorTest";
  Configure("Append", kColumns);
  TBadRowReader first(FDir.File("a_bad.txt"), kColumns, NamedRows(1250, "old", true));
  ASSERT_EQ(Run(first), 0);
  Configure("Upsert", {"id", "name"}, "id");
  TBadRowReader upsert(FDir.File("b_bad.txt"), {"id", "name"}, NamedRows(2500, "v", false));
  TSeen seen;
  EXPECT_EQ(RunWatchingCommits(upsert, seen, "name like 'v%'"), 0);
  EXPECT_EQ(seen, kCommitPoints);
  EXPECT_EQ(CommittedCount(), 2500);
  EXPECT_EQ(CommittedCount("name like 'v%'"), 2500);
  EXPECT_EQ(Column("qty", "1,2500"), "1=1 2500=(null) ");
}

TEST_P(DBWriterTest, ReplaceEmptiesTheTableFirst) {
  Configure("Append", kColumns);
  TBadRowReader first(FDir.File("a_bad.txt"), kColumns, {SourceRow(1), SourceRow(2)});
  ASSERT_EQ(Run(first), 0);
  Configure("Replace", kColumns);
  TBadRowReader second(FDir.File("b_bad.txt"), kColumns, {SourceRow(2), SourceRow(3)});
  EXPECT_EQ(Run(second), 0);
  EXPECT_EQ(Column("name", "1,2,3"), "2=n2 3=n3 ");
}

TEST_P(DBWriterTest, UpdateByKeyWritesOnlyTheMappedFields) {
  Configure("Append", kColumns);
  TBadRowReader first(FDir.File("a_bad.txt"), kColumns, {SourceRow(1), SourceRow(2)});
  ASSERT_EQ(Run(first), 0);
  Configure("Update", {"id", "name"}, "ID");
  TBadRowReader second(FDir.File("b_bad.txt"), {"id", "name"},
                       {{"2", "two"}, {"1", "it's one"}, {"9", "none"}});
  EXPECT_EQ(Run(second), 0);
  EXPECT_EQ(Column("name", "1,2,9"), "1=it's one 2=two ");
  EXPECT_EQ(Column("qty", "1,2"), "1=1 2=2 ");
}

TEST_P(DBWriterTest, UpdateKeyOutsideTheWrittenFieldsIsRefusedBeforeAnyWrite) {
  Configure("Append", kColumns);
  TBadRowReader first(FDir.File("a_bad.txt"), kColumns, {SourceRow(1)});
  ASSERT_EQ(Run(first), 0);
  Configure("Update", {"name"}, "id");
  try {
    FWriter->BeforeWork();
    FAIL() << "no error";
  } catch (const ELumbrixError& e) {
    EXPECT_STREQ(e.what(),
                 "The update key id is not one of the written fields; map it to a source column.");
  }
  EXPECT_EQ(CommittedCount(), 1);
}

TEST_P(DBWriterTest, IntegersBeyond32BitsKeepEveryDigit) {
  Configure("Append", kColumns);
  FWriter->BeforeWork();
  auto& query = dynamic_cast<TUniDBWriter&>(*FWriter).Query();
  FWriter->BeginRecord();
  FWriter->SetValue(2, "12345678901");
  EXPECT_EQ(query.ParamByName("p_qty_0").IntValue(), 12345678901);
  FWriter->SetValue(2, " 123 ");
  EXPECT_EQ(query.ParamByName("p_qty_0").Slot(), TDBParam::TSlot::Int);
  EXPECT_EQ(query.ParamByName("p_qty_0").IntValue(), 123);
  FWriter->SetValue(2, "-12345678901.5e3");
  EXPECT_EQ(query.ParamByName("p_qty_0").IntValue(), -12345678901500);
  // Long or short, a text that is no number is refused before SQLite could keep it as text.
  for (const char* value : {"1234567890123abc", "12345 67890", "1234567890.1.2", "12x",
                            "99999999999999999999", "12.5"}) {
    SCOPED_TRACE(value);
    try {
      FWriter->SetValue(2, value);
      FAIL() << "no error";
    } catch (const ELumbrixError& e) {
      EXPECT_EQ(e.what(), std::string("TOneByOneExecutor.SetValue qty\r\n'") + value +
                              "' is not a valid integer value");
    }
  }
  try {
    FWriter->SetValue(3, "abc");
    FAIL() << "no error";
  } catch (const ELumbrixError& e) {
    EXPECT_STREQ(e.what(),
                 "TOneByOneExecutor.SetValue amount\r\n'abc' is not a valid floating point value");
  }
  FWriter->AfterWork();
}

TEST_P(DBWriterTest, EmptyFieldListIsRefused) {
  Configure("Append", {});
  try {
    FWriter->BeforeWork();
    FAIL() << "no error";
  } catch (const ELumbrixError& e) {
    EXPECT_STREQ(e.what(), "FieldNames is not init.");
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DBWriterTest,
                         ::testing::Values(TKindCase{"Sqlite", "Sqlite", false},
                                           TKindCase{"DB2rig", "DB2", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Upsert runs on SQLite only (the rig cannot run DB2's MERGE).
TEST(SqliteWriterTest, UpsertInsertsNewKeysAndUpdatesOldOnes) {
  RunUnitStartup();
  test::ScopedUserHome home;
  test::TempDir dir;
  TDBObjectFactory factory("Sqlite");
  TIniFile ini(dir.File("logon.jif"));
  ini.WriteString("TargetDB", "DBType", "Sqlite");
  ini.WriteString("TargetDB", "Database", dir.File("u.db"));
  ASSERT_TRUE(factory.GetLogon().LogonViaIni(dir.File("logon.jif"), "TargetDB"));
  factory.GetSqlExecutor().Execute(
      "create table t (id integer primary key, name varchar(20));\n"
      "insert into t values (1, 'old');");
  TDBConvertObjectFactory convert;
  convert.SetConnection(&factory.GetConnection());
  auto writer = convert.CreateWriter();
  EXPECT_EQ(writer->ClassName(), "TSqliteWriter");
  TDBTableStruct table;
  table.SetObjectFactory(&factory);
  table.SetTableName("t");
  table.SetLoadType("Upsert");
  table.SetUpdateKey("id");
  table.FillStruct();
  writer->SetTableStruct(&table);
  writer->BeforeWork();
  for (const auto& [id, name] : {std::pair{"1", "new"}, std::pair{"2", "two"}}) {
    writer->BeginRecord();
    writer->SetValue(0, id);
    writer->SetValue(1, name);
    writer->Write();
  }
  writer->AfterWork();
  TDBQuery q(&factory.GetConnection());
  q.SetSQL("select group_concat(id || '=' || name, ' ') from (select * from t order by id)");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "1=new 2=two");
}

// The date values of a failing record are logged for the first records of a work only.
TEST(SqliteWriterTest, DateValuesOfAnEarlyFailingRecordAreLoggedOnce) {
  RunUnitStartup();
  test::ScopedUserHome home;
  test::TempDir dir;
  TDBObjectFactory factory("Sqlite");
  TIniFile ini(dir.File("logon.jif"));
  ini.WriteString("TargetDB", "DBType", "Sqlite");
  ini.WriteString("TargetDB", "Database", dir.File("d.db"));
  ASSERT_TRUE(factory.GetLogon().LogonViaIni(dir.File("logon.jif"), "TargetDB"));
  factory.GetSqlExecutor().Execute("create table t (id integer primary key, d timestamp);");
  TDBConvertObjectFactory convert;
  convert.SetConnection(&factory.GetConnection());
  auto writer = convert.CreateWriter();
  TDBTableStruct table;
  table.SetObjectFactory(&factory);
  table.SetTableName("t");
  table.SetLoadType("Append");
  table.FillStruct();
  writer->SetTableStruct(&table);
  TDebugHelper::ClearDebugLog();
  writer->BeforeWork();
  int failed = 0;
  for (int i = 0; i < 40; ++i) {
    // Rows 5 and 30 repeat id 0: refused at record index 5 and at record index 29.
    const int id = (i == 5 || i == 30) ? 0 : i;
    writer->BeginRecord();
    writer->SetValue(0, std::to_string(id));
    writer->SetValue(1, "2020-01-15 10:30:" + std::to_string(10 + i));
    try {
      writer->Write();
    } catch (const ELumbrixError&) {
      ++failed;
    }
  }
  writer->AfterWork();
  EXPECT_EQ(failed, 2);
  const std::string log = TDebugHelper::DebugLog();
  EXPECT_NE(log.find("In TUniDBWriter.Write, All Date: d=>\"2020-01-15 10:30:15\"    "),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("10:30:40\""), std::string::npos) << log;
}

}  // namespace
}  // namespace lumbrix

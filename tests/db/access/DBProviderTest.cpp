// lumbrix-test-labels: sqlite db2rig
// The same provider-level table run on the embedded SQLite provider and on the ODBC/CLI
// provider over the DB2 rig (PostgreSQL through unixODBC and psqlODBC).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <unistd.h>

#include <map>
#include <set>
#include <sstream>

#include "db/access/DBConnection.h"
#include "db/access/DBDataSet.h"
#include "db/access/DBMetaData.h"
#include "db/access/DBQuery.h"
#include "db/access/DBScript.h"
#include "support/Db2Rig.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

// One row per provider. DoubleType and BinaryType are pasted into SetUp's create table statement,
// because the two providers spell these column types differently.
struct TProviderCase {
  const char* Name;
  bool Rig;
  const char* DoubleType;
  const char* BinaryType;
  const char* Fold;  // how unquoted names are kept in the catalog: "" as written, "lower"
};

// Each TEST_P below runs once for each entry in this table.
const TProviderCase kProviders[] = {
    {"SQLite", false, "double", "blob", ""},
    {"DB2rig", true, "double precision", "bytea", "lower"},
};

// GoogleTest calls this to print the parameter in failure messages, so a failure shows the
// provider's name instead of raw struct bytes.
void PrintTo(const TProviderCase& c, std::ostream* os) {
  *os << c.Name;
}

class DBProviderTest : public ::testing::TestWithParam<TProviderCase> {
 protected:
  // When the rig is asked for but cannot be loaded, the ASSERT ends SetUp and the test is reported
  // as failed. FRig must be filled before Configure reads it.
  void SetUp() override {
    if (GetParam().Rig) {
      auto rig = test::LoadDb2Rig();
      ASSERT_TRUE(rig) << test::Db2RigMissingMessage();
      FRig = *rig;
    }
    Configure(FConnection);
    Connect(FConnection);
    // Both tables are dropped first, so a leftover t_access or t_meta cannot make the create
    // statement or MetadataOfKeysAndIndexes fail.
    Exec("drop table if exists t_access");
    Exec("drop table if exists t_meta");
    Exec(std::string("create table t_access (id bigint primary key, s varchar(100), "
                     "w varchar(100), i integer, l bigint, f ") +
         GetParam().DoubleType + ", b boolean, d date, ts timestamp, memo text, bin " +
         GetParam().BinaryType + ")");
  }

  // A non-empty password replaces the rig's own password; FailedConnectRaisesTheDriversMessage
  // uses this to force a login failure. On SQLite the database is a file inside FDir.
  void Configure(TDBConnection& c, const std::string& password = {}) {
    if (GetParam().Rig) {
      c.SetProviderName("DB2");
      c.SetDatabase(FRig.Dsn);
      c.SetUsername(FRig.User);
      c.SetPassword(password.empty() ? FRig.Password : password);
    } else {
      c.SetProviderName("SQLite");
      c.SetDatabase(FDir.File("access.db"));
    }
  }

  // Tests run in parallel processes on the one rig database, so each works in its own
  // schema there.
  void Connect(TDBConnection& c) {
    c.Connect();
    if (!GetParam().Rig)
      return;
    // The name depends only on the process id, so a second connection from the same test gets the
    // same schema. "if not exists" makes that second create harmless.
    FSchema = "p" + std::to_string(getpid());
    TDBQuery q(&c);
    q.SetSQL("create schema if not exists " + FSchema);
    q.Execute();
    // Unqualified names such as t_access resolve to the per-process schema first, and public is
    // still searched after it.
    q.SetSQL("set search_path to " + FSchema + ", public");
    q.Execute();
  }

  // The cascade drop removes every table the test made in the rig schema. It is skipped when the
  // connection is already down; on SQLite nothing is dropped here.
  void TearDown() override {
    if (GetParam().Rig && FConnection.Connected())
      Exec("drop schema " + FSchema + " cascade");
  }

  void Exec(const std::string& sql) {
    TDBQuery q(&FConnection);
    q.SetSQL(sql);
    q.Execute();
  }

  // Returns the first column of the first row as text. EXPECT is used rather than ASSERT, because
  // ASSERT cannot be used in a function that returns a value.
  std::string Scalar(const std::string& sql) {
    TDBQuery q(&FConnection);
    q.SetSQL(sql);
    q.Open();
    EXPECT_FALSE(q.Eof()) << sql;
    return q.Fields(0).AsString();
  }

  // On a provider that folds to lower case, every letter of the whole string is lowered, so a
  // dotted "table.index" pair can be passed in one call.
  std::string Name(const std::string& name) const {
    return std::string(GetParam().Fold) == "lower" ? LowerCase(name) : name;
  }

  // Holds the SQLite database file for the test.
  test::TempDir FDir;
  test::TDb2Rig FRig;
  // Stays empty on SQLite; the metadata test still passes it as the TABLE_SCHEMA restriction.
  std::string FSchema;
  // Declared last, so it is destroyed first, before FRig and FDir.
  TDBConnection FConnection;
};

TEST_P(DBProviderTest, FailedConnectRaisesTheDriversMessage) {
  TDBConnection c;
  if (GetParam().Rig) {
    // On the rig the login fails through a wrong password; on SQLite it fails through a file in a
    // folder that does not exist.
    Configure(c, "wrong-password");
  } else {
    c.SetProviderName("SQLite");
    c.SetDatabase(FDir.File("missing-folder/x.db"));
  }
  try {
    c.Connect();
    FAIL() << "connected";
  } catch (const EDBError& e) {
    const std::string message = e.what();
    if (GetParam().Rig) {
      EXPECT_NE(message.find("password authentication failed"), std::string::npos) << message;
      // The driver's five-character SQLSTATE is placed inside the message text as well as being
      // kept in SqlState.
      EXPECT_NE(message.find("(SQLSTATE " + e.SqlState()), std::string::npos) << message;
      EXPECT_EQ(e.SqlState().size(), 5u) << message;
    } else {
      EXPECT_NE(message.find("unable to open database file (SQLite error 14)"), std::string::npos)
          << message;
    }
  }
  // A failed Connect leaves the connection closed.
  EXPECT_FALSE(c.Connected());
}

TEST_P(DBProviderTest, UnknownDataSourceNamesTheState) {
  if (!GetParam().Rig)
    GTEST_SKIP() << "data sources are ODBC's";
  TDBConnection c;
  c.SetProviderName("DB2");
  c.SetDatabase("no_such_dsn");
  try {
    c.Connect();
    FAIL() << "connected";
  } catch (const EDBError& e) {
    // IM002 is the driver manager's state for an unknown data source name.
    EXPECT_EQ(e.SqlState(), "IM002") << e.what();
    EXPECT_NE(std::string(e.what()).find("Data source name not found"), std::string::npos);
  }
}

TEST_P(DBProviderTest, EveryBoundTypeRoundTrips) {
  // Builds a 1 MiB text. Every 997th byte is set to a letter, so any lost, repeated or misplaced
  // chunk of it breaks the equality check.
  std::string large(1 << 20, 'x');
  for (std::size_t i = 0; i < large.size(); i += 997)
    large[i] = char('a' + i % 26);
  std::string bytes;
  // All 256 byte values are included, NUL among them, so the binary path must neither stop at a
  // zero byte nor change any byte.
  for (int i = 0; i < 256; ++i)
    bytes += char(i);
  const std::string wide = "Grüße, 日本語 ✓ 😀";

  TDBQuery q(&FConnection);
  q.SetSQL(
      "insert into t_access (id, s, w, i, l, f, b, d, ts, memo, bin) "
      "values (:id, :s, :w, :i, :l, :f, :b, :d, :ts, :memo, :bin)");
  // Eleven placeholders, one for each column.
  ASSERT_EQ(q.ParamCount(), 11u);
  q.Prepare();
  // "ID" is upper case while the SQL says ":id", so parameter names are matched without regard to
  // case.
  q.ParamByName("ID").SetAsLargeInt(1);
  // A quote, a semicolon and a colon inside a bound value must reach the table as plain text.
  q.ParamByName("s").SetAsString("plain ' text; with :colon");
  q.ParamByName("w").SetAsWideString(wide);
  // The most negative int is written as -2147483647 - 1, because the literal 2147483648 does not
  // fit in an int.
  q.ParamByName("i").SetAsInteger(-2147483647 - 1);
  // 9007199254740993 is 2^53 + 1, which a double cannot hold. If the value passed through a
  // double, it would read back as ...992.
  q.ParamByName("l").SetAsLargeInt(9007199254740993LL);
  // Reading this back as "0.1" needs the shortest text that round-trips, not a printout of the
  // full binary value.
  q.ParamByName("f").SetAsFloat(0.1);
  q.ParamByName("b").SetAsBoolean(true);
  // The type is set to date before the value, so only the date part is bound; 29 February 2024
  // checks a leap day.
  q.ParamByName("d").SetDataType(ftDate);
  q.ParamByName("d").SetAsDateTime({2024, 2, 29});
  // The trailing 123456 is microseconds, and the read-back at the ts check expects all six digits.
  q.ParamByName("ts").SetAsDateTime({2024, 12, 31, 23, 59, 58, 123456});
  std::istringstream memo(large);
  q.ParamByName("memo").LoadFromStream(memo, ftMemo);
  std::istringstream bin(bytes);
  q.ParamByName("bin").LoadFromStream(bin, ftBlob);
  q.Execute();
  EXPECT_EQ(q.RowsAffected(), 1);

  // Second row through the same prepared statement: 8-bit text that is not ASCII, the other
  // ends of the integer ranges, and wide text loaded from a UTF-16 stream.
  q.ParamByName("id").SetAsLargeInt(2);
  q.ParamByName("s").SetAsString("Ærøskøbing €");
  q.ParamByName("i").SetAsInteger(2147483647);
  q.ParamByName("l").SetAsLargeInt(-9223372036854775807LL - 1);
  q.ParamByName("f").SetAsFloat(-1.5e300);
  q.ParamByName("b").SetAsBoolean(false);
  std::string utf16("\xFF\xFE", 2);
  // Adds a little-endian mark and then each UTF-16 unit low byte first, giving the byte stream
  // that ftWideMemo is loaded from.
  for (char16_t u : std::u16string(u"wide \u00E9\u4E2D"))
    utf16 += char(u & 0xFF), utf16 += char(u >> 8);
  std::istringstream wideMemo(utf16);
  q.ParamByName("memo").LoadFromStream(wideMemo, ftWideMemo);
  q.Execute();

  TDBQuery r(&FConnection);
  r.SetSQL("select id, s, w, i, l, f, b, d, ts, memo, bin from t_access order by id");
  r.Open();
  ASSERT_FALSE(r.Eof());
  EXPECT_EQ(r.FieldByName("s").AsString(), "plain ' text; with :colon");
  EXPECT_EQ(r.FieldByName("w").AsString(), wide);
  EXPECT_EQ(r.FieldByName("i").AsString(), "-2147483648");
  EXPECT_EQ(r.FieldByName("l").AsString(), "9007199254740993");
  EXPECT_EQ(r.FieldByName("l").AsLargeInt(), 9007199254740993LL);
  EXPECT_EQ(r.FieldByName("f").AsString(), "0.1");
  EXPECT_TRUE(r.FieldByName("b").AsBoolean());
  EXPECT_EQ(r.FieldByName("d").AsString(), "2024-02-29");
  EXPECT_EQ(r.FieldByName("ts").AsString(), "2024-12-31 23:59:58.123456");
  EXPECT_EQ(r.FieldByName("memo").AsString().size(), large.size());
  EXPECT_TRUE(r.FieldByName("memo").AsString() == large);
  EXPECT_TRUE(r.FieldByName("bin").AsString() == bytes);
  EXPECT_EQ(r.FieldByName("i").DataType(), ftInteger);
  EXPECT_EQ(r.FieldByName("l").DataType(), ftLargeint);
  EXPECT_EQ(r.FieldByName("f").DataType(), ftFloat);
  EXPECT_EQ(r.FieldByName("d").DataType(), ftDate);
  EXPECT_EQ(r.FieldByName("ts").DataType(), ftDateTime);
  // The binary column's reported type varies by provider, so only its large-object kind is
  // checked. The type name is printed on failure.
  EXPECT_TRUE(IsLargeObjectType(r.FieldByName("bin").DataType()))
      << FieldTypeName(r.FieldByName("bin").DataType());
  r.Next();
  ASSERT_FALSE(r.Eof());
  EXPECT_EQ(r.FieldByName("s").AsString(), "Ærøskøbing €");
  EXPECT_EQ(r.FieldByName("i").AsString(), "2147483647");
  EXPECT_EQ(r.FieldByName("l").AsString(), "-9223372036854775808");
  EXPECT_EQ(r.FieldByName("f").AsString(), "-1.5e+300");
  EXPECT_FALSE(r.FieldByName("b").AsBoolean());
  EXPECT_EQ(r.FieldByName("memo").AsString(), "wide \u00E9\u4E2D");
  r.Next();
  EXPECT_TRUE(r.Eof());
  // Field names come back in select order and in lower case, as they are written in the query.
  EXPECT_EQ(r.FieldNames(), (std::vector<std::string>{"id", "s", "w", "i", "l", "f", "b", "d", "ts",
                                                      "memo", "bin"}));
}

TEST_P(DBProviderTest, TypedNullsAreStoredAsNull) {
  TDBQuery q(&FConnection);
  q.SetSQL(
      "insert into t_access (id, s, w, i, l, f, b, d, ts, memo, bin) "
      "values (1, :s, :w, :i, :l, :f, :b, :d, :ts, :memo, :bin)");
  const TFieldType types[] = {ftString,  ftWideString, ftInteger,  ftLargeint, ftFloat,
                              ftBoolean, ftDate,       ftDateTime, ftMemo,     ftBlob};
  ASSERT_EQ(q.ParamCount(), std::size(types));
  for (std::size_t i = 0; i < q.ParamCount(); ++i) {
    // Each parameter first gets a value, which Clear then removes. The type set afterwards makes
    // it bind as a NULL of that type.
    q.Params(i).SetAsString("overwritten");
    q.Params(i).Clear();
    q.Params(i).SetDataType(types[i]);
    q.Params(i).SetParamType(TParamType::ptInput);
  }
  q.Execute();
  TDBQuery r(&FConnection);
  r.SetSQL("select s, w, i, l, f, b, d, ts, memo, bin from t_access");
  r.Open();
  ASSERT_FALSE(r.Eof());
  for (std::size_t i = 0; i < r.FieldCount(); ++i)
    EXPECT_TRUE(r.Fields(i).IsNull()) << r.Fields(i).FieldName() << "=" << r.Fields(i).AsString();
}

TEST_P(DBProviderTest, RepeatedParameterNamesShareOneValue) {
  TDBQuery q(&FConnection);
  // The literal holds a doubled quote, so ":x", ":y" and ":z" are all inside one string. Only :id
  // and the repeated :v count, which gives two parameters.
  q.SetSQL("insert into t_access (id, i, l, s) values (:id, :v, :v, 'a :x '':y'' -- :z')");
  ASSERT_EQ(q.ParamCount(), 2u);
  EXPECT_EQ(q.FindParam("x"), nullptr);
  for (int id = 1; id <= 3; ++id) {
    q.ParamByName("id").SetAsLargeInt(id);
    q.ParamByName("V").SetAsInteger(id * 10);
    q.Execute();
  }
  TDBQuery r(&FConnection);
  // Rows are (1,10), (2,20) and (3,30), so v = 20 matches only id 2. The ":c" inside the block
  // comment is not a parameter.
  r.SetSQL("select count(*) from t_access where i = :v and l = :v /* :c */");
  ASSERT_EQ(r.ParamCount(), 1u);
  r.ParamByName("v").SetAsInteger(20);
  r.Open();
  EXPECT_EQ(r.Fields(0).AsInteger(), 1);
  EXPECT_EQ(Scalar("select s from t_access where id = 1"), "a :x ':y' -- :z");
  // An unknown name throws rather than returning null, unlike FindParam.
  EXPECT_THROW(r.ParamByName("missing"), ELumbrixError);
}

TEST_P(DBProviderTest, TransactionsCommitAndRollBack) {
  TDBQuery q(&FConnection);
  q.SetSQL("insert into t_access (id) values (:id)");
  FConnection.StartTransaction();
  EXPECT_TRUE(FConnection.InTransaction());
  q.ParamByName("id").SetAsLargeInt(1);
  q.Execute();
  FConnection.Rollback();
  EXPECT_FALSE(FConnection.InTransaction());
  EXPECT_EQ(Scalar("select count(*) from t_access"), "0");

  FConnection.StartTransaction();
  for (int id = 1; id <= 3; ++id) {
    q.ParamByName("id").SetAsLargeInt(id);
    q.Execute();
  }
  // Starting a transaction while one is already open throws.
  EXPECT_THROW(FConnection.StartTransaction(), EDBError);
  FConnection.Commit();
  EXPECT_EQ(Scalar("select count(*) from t_access"), "3");

  // Work after a commit runs in autocommit again: a second connection sees it at once.
  q.ParamByName("id").SetAsLargeInt(4);
  q.Execute();
  TDBConnection other;
  Configure(other);
  // Connect sets the same per-process schema on this second connection, so its count reads the
  // same t_access.
  Connect(other);
  TDBQuery count(&other);
  count.SetSQL("select count(*) from t_access");
  count.Open();
  EXPECT_EQ(count.Fields(0).AsString(), "4");
}

TEST_P(DBProviderTest, AffectedRowCountsAndErrors) {
  TDBQuery q(&FConnection);
  q.SetSQL("insert into t_access (id, i) values (:id, :id)");
  for (int id = 1; id <= 5; ++id) {
    q.ParamByName("id").SetAsLargeInt(id);
    q.Execute();
    EXPECT_EQ(q.RowsAffected(), 1);
  }
  TDBQuery u(&FConnection);
  u.SetSQL("update t_access set s = 'u' where i > :n");
  u.ParamByName("n").SetAsInteger(2);
  u.Execute();
  // The ids and i values run from 1 to 5, so i > 2 matches three rows; 99 matches none.
  EXPECT_EQ(u.RowsAffected(), 3);
  u.ParamByName("n").SetAsInteger(99);
  u.Execute();
  EXPECT_EQ(u.RowsAffected(), 0);

  q.ParamByName("id").SetAsLargeInt(1);
  try {
    q.Execute();
    FAIL() << "duplicate key accepted";
  } catch (const EDBError& e) {
    const std::string message = e.what();
    // SQLite's message says "UNIQUE" while PostgreSQL's says "duplicate key", so either one is
    // accepted.
    EXPECT_TRUE(message.find("UNIQUE") != std::string::npos ||
                message.find("duplicate key") != std::string::npos)
        << message;
  }
  TDBQuery bad(&FConnection);
  bad.SetSQL("insert into missing_table values (1)");
  try {
    bad.Execute();
    FAIL() << "missing table accepted";
  } catch (const EDBError& e) {
    EXPECT_NE(std::string(e.what()).find("missing_table"), std::string::npos) << e.what();
  }
}

TEST_P(DBProviderTest, ScriptStopsAtTheFirstError) {
  TDBScript script(&FConnection);
  std::vector<std::int64_t> counts;
  script.OnAfterExecute = [&](const std::string&, std::int64_t rows) { counts.push_back(rows); };
  // The semicolon inside 'a;b' does not split the statement, and the comment line is not run. The
  // update has no semicolon and ends at the "/" line. The failing insert stops the script, so the
  // last insert never runs.
  script.SetSQL(
      "insert into t_access (id, s) values (1, 'a;b');\n"
      "-- a comment; not a statement\n"
      "update t_access set s = 'c' where id = &key\n"
      "/\n"
      "insert into no_such_table values (1);\n"
      "insert into t_access (id) values (2);\n");
  // The macro is listed once, by the name written after "&".
  EXPECT_EQ(script.MacroNames(), std::vector<std::string>{"key"});
  script.SetMacroValue("KEY", "1");
  try {
    script.Execute();
    FAIL() << "script ran through";
  } catch (const EDBError& e) {
    EXPECT_NE(std::string(e.what()).find("no_such_table"), std::string::npos) << e.what();
  }
  // The insert and the update each reported one row; the failing statement added no entry.
  EXPECT_EQ(counts, (std::vector<std::int64_t>{1, 1}));
  EXPECT_EQ(Scalar("select count(*) from t_access"), "1");
  EXPECT_EQ(Scalar("select s from t_access"), "c");

  // A handler that continues runs the rest; a statement returning rows stays open.
  TDBQuery dataSet;
  script.SetDataSet(&dataSet);
  // The handler lets the script go on past the failing insert, so the select still runs, yet
  // Execute then returns false.
  script.OnError = [](const ELumbrixError&, const std::string&) {
    return TErrorAction::eaContinue;
  };
  script.SetSQL("insert into no_such_table values (1); select id from t_access order by id");
  EXPECT_FALSE(script.Execute());
  // The select's rows are left open in the data set that was handed to the script.
  ASSERT_TRUE(dataSet.Active());
  EXPECT_EQ(dataSet.Fields(0).AsString(), "1");
}

TEST_P(DBProviderTest, MetadataOfKeysAndIndexes) {
  Exec(
      "create table t_meta (id integer not null primary key, code varchar(20) not null, "
      "name varchar(50), amount decimal(10,2) default 0)");
  Exec("create unique index ux_meta_code on t_meta (code)");
  Exec("create index ix_meta_name on t_meta (name, amount)");
  TDBMetaData md(&FConnection);

  md.SetMetaDataKind("Tables");
  md.Restrictions().SetValue("TABLE_CATALOG", FConnection.Database());
  md.Restrictions().SetValue("TABLE_SCHEMA", FSchema);
  md.Restrictions().SetValue("TABLE_TYPE", "TABLE");
  // The table name is given in double quotes, and the catalog row comes back with the name in its
  // stored form.
  md.Restrictions().SetValue("TABLE_NAME", "\"" + Name("t_meta") + "\"");
  md.Open();
  ASSERT_EQ(md.RecordCount(), 1u);
  EXPECT_EQ(md.FieldByName("TABLE_NAME").AsString(), Name("t_meta"));
  EXPECT_TRUE(SameText(md.FieldByName("TABLE_TYPE").AsString(), "TABLE"));

  md.SetMetaDataKind("Columns");
  md.Restrictions().Clear();
  md.Restrictions().SetValue("TABLE_SCHEMA", FSchema);
  md.Restrictions().SetValue("TABLE_NAME", Name("t_meta"));
  md.Open();
  std::vector<std::string> rows;
  for (; !md.Eof(); md.Next()) {
    // Each row reads name, type, length (L), precision (P), scale (S) and nullable (N); an empty
    // value shows as nothing after its letter.
    rows.push_back(md.FieldByName("COLUMN_NAME").AsString() + " " +
                   LowerCase(md.FieldByName("DATA_TYPE").AsString()) + " L" +
                   md.FieldByName("DATA_LENGTH").AsString() + " P" +
                   md.FieldByName("DATA_PRECISION").AsString() + " S" +
                   md.FieldByName("DATA_SCALE").AsString() + " N" +
                   md.FieldByName("NULLABLE").AsString());
  }
  const std::string decimal = GetParam().Rig ? "numeric" : "decimal";
  // The rig reports int4 with length 10, while SQLite reports integer with an empty length.
  const std::string integer = GetParam().Rig ? "int4 L10" : "integer L";
  EXPECT_EQ(rows, (std::vector<std::string>{
                      Name("id") + " " + integer + " P S N0",
                      Name("code") + " varchar L20 P S N0",
                      Name("name") + " varchar L50 P S N1",
                      Name("amount") + " " + decimal + " L P10 S2 N1",
                  }));

  md.SetMetaDataKind("Indexes");
  // The restrictions on schema and table from the Columns query still apply here.
  md.Open();
  std::map<std::string, std::string> unique;
  for (; !md.Eof(); md.Next())
    unique[md.FieldByName("INDEX_NAME").AsString()] = md.FieldByName("UNIQUE").AsString();
  EXPECT_EQ(unique[Name("ux_meta_code")], "1");
  EXPECT_EQ(unique[Name("ix_meta_name")], "0");

  // Without a table, the indexes of every table of the schema.
  md.Restrictions().Clear();
  md.Restrictions().SetValue("TABLE_SCHEMA", FSchema);
  md.Open();
  std::set<std::string> everywhere;
  for (; !md.Eof(); md.Next())
    everywhere.insert(md.FieldByName("TABLE_NAME").AsString() + "." +
                      md.FieldByName("INDEX_NAME").AsString());
  // Only these two are checked, so any index made for the primary key does not matter.
  EXPECT_TRUE(everywhere.count(Name("t_meta.ux_meta_code")));
  EXPECT_TRUE(everywhere.count(Name("t_meta.ix_meta_name")));

  // INDEX_NAME is added to the schema restriction that is still set.
  md.SetMetaDataKind("IndexColumns");
  md.Restrictions().SetValue("INDEX_NAME", Name("ix_meta_name"));
  md.Open();
  std::vector<std::string> columns;
  for (; !md.Eof(); md.Next())
    columns.push_back(md.FieldByName("COLUMN_NAME").AsString() + "@" +
                      md.FieldByName("COLUMN_POSITION").AsString());
  // Positions count from 1, in the order the columns appear in the index.
  EXPECT_EQ(columns, (std::vector<std::string>{Name("name") + "@1", Name("amount") + "@2"}));
}

TEST_P(DBProviderTest, DisconnectReleasesOpenQueries) {
  TDBQuery q(&FConnection);
  q.SetSQL("select 1");
  q.Open();
  EXPECT_TRUE(q.Active());
  EXPECT_FALSE(FConnection.ServerVersion().empty());
  FConnection.Disconnect();
  // Disconnect closes every query open on the connection.
  EXPECT_FALSE(q.Active());
  EXPECT_THROW(q.Execute(), EDBError);
  FConnection.Connect();
  // The same query object opens again once the connection is back.
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "1");
}

TEST_P(DBProviderTest, CachedUpdatesAreWrittenBackByKey) {
  Exec("insert into t_access (id, s, i, d) values (1, 'one', 10, '2024-01-01')");
  Exec("insert into t_access (id, s, i, d) values (2, 'two', 20, '2024-01-02')");
  Exec("insert into t_access (id, s, i, d) values (3, 'three', 30, null)");
  TDBQuery q(&FConnection);
  q.SetSQL("select id, s, i, d from t_access order by id");
  q.Open();
  TDBDataSet data;
  // LoadFrom fills the data set from the open query.
  data.LoadFrom(q);
  ASSERT_EQ(data.RecordCount(), 3u);
  // "S" finds column s, so field lookup ignores case.
  const std::size_t s = static_cast<std::size_t>(data.FieldIndex("S"));
  const std::size_t d = static_cast<std::size_t>(data.FieldIndex("d"));
  data.SetValue(0, s, "uno");
  data.SetValue(0, d, "2025-05-05");
  data.DeleteRow(1);
  const std::size_t added = data.AppendRow();
  data.SetValue(added, 0, "4");
  data.SetValue(added, s, "four");
  data.SetValue(added, d, std::nullopt);
  EXPECT_TRUE(data.UpdatesPending());
  // The pending edit, delete and insert are written by matching rows on the id column. Worked
  // example: 3 rows, minus 1 deleted, plus 1 added, gives the count of 3 below.
  data.ApplyUpdates(FConnection, "t_access", {"id"});
  EXPECT_FALSE(data.UpdatesPending());
  EXPECT_EQ(Scalar("select count(*) from t_access"), "3");
  EXPECT_EQ(Scalar("select s || '/' || d from t_access where id = 1"), "uno/2025-05-05");
  EXPECT_EQ(Scalar("select s from t_access where id = 4"), "four");

  // A change that fails leaves the table as it was and the changes pending.
  data.SetValue(0, s, "changed");
  // After the first apply, index 1 holds the row with id 3, and giving it id 4 collides with the
  // appended row.
  data.SetValue(1, 0, "4");  // row 3 takes the key of row 4
  // The whole batch fails: row 1's change to "changed" is not kept, the updates stay pending and
  // no transaction is left open.
  EXPECT_THROW(data.ApplyUpdates(FConnection, "t_access", {"id"}), EDBError);
  EXPECT_TRUE(data.UpdatesPending());
  EXPECT_FALSE(FConnection.InTransaction());
  EXPECT_EQ(Scalar("select s from t_access where id = 1"), "uno");

  // A row changed by someone else since it was read is not overwritten.
  data.CancelUpdates();
  // The row at index 1 is re-keyed behind the data set's back, so its id 3 no longer matches any
  // row.
  Exec("update t_access set id = 9 where id = 3");
  data.SetValue(1, s, "lost");
  try {
    data.ApplyUpdates(FConnection, "t_access", {"id"});
    FAIL() << "changed a row that is gone";
  } catch (const EDBError& e) {
    EXPECT_STREQ(e.what(), "Record not found or changed by another user");
  }
}

// The SQL window's "Stop Execute": SQLite's interrupt, SQLCancel through ODBC.
TEST_P(DBProviderTest, InterruptFromAnotherThreadEndsARunningStatement) {
  TDBQuery query(&FConnection);
  // The long query is built to run for many seconds: a 60-second sleep on the rig and a count to a
  // billion on SQLite.
  query.SetParamCheck(false);
  query.SetSQL(GetParam().Rig ? "select pg_sleep(60)"
                              : "with recursive c(x) as (select 1 union all select x + 1 from c "
                                "where x < 1000000000) select count(*) from c");
  std::string error;
  // The runner thread records the error text that Open throws once the statement is interrupted.
  std::thread runner([&] { error = test::ErrorOf([&] { query.Open(); }); });
  // The pause gives the statement time to start before the interrupt is sent.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto asked = std::chrono::steady_clock::now();
  FConnection.Interrupt();
  runner.join();
  // The statement must end within 5 seconds of the interrupt, far sooner than it would finish by
  // itself.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
  const std::string lower = LowerCase(error);
  EXPECT_TRUE(lower.find("interrupt") != std::string::npos ||
              lower.find("cancel") != std::string::npos)
      << error;
  // The connection goes on working.
  EXPECT_EQ(Scalar("select 1 + 1"), "2");
}

// Each instance is named after its provider, so the test names end in "/SQLite" or "/DB2rig".
INSTANTIATE_TEST_SUITE_P(Providers, DBProviderTest, ::testing::ValuesIn(kProviders),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace lumbrix

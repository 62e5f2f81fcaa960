// lumbrix-test-labels: sqlite
// The SQL dialects of the DB2 and SQLite kinds. DB2's MERGE cannot run on the rig's
// PostgreSQL, so its text is checked exactly; SQLite's upsert runs on a real database.
#include <gtest/gtest.h>

#include "app/Startup.h"
#include "base/Errors.h"
#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "db/dictionary/DB2DBDictionary.h"
#include "db/dictionary/DBDictionary.h"
#include "db/dictionary/DBHelper.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "db/logon/LogonOption.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

TEST(DBHelperTest, DB2Dialect) {
  // The DB2 dialect wraps names in double quotes and doubles single quotes inside string literals.
  TDB2DBHelper h;
  EXPECT_EQ(h.QuoteName("ORDERS"), "\"ORDERS\"");
  // A quote inside a name is doubled, never taken for the end of the name.
  EXPECT_EQ(h.QuoteName("\"Mixed\""), "\"\"\"Mixed\"\"\"");
  // Every embedded quote is doubled, so the whole text stays one quoted identifier and cannot
  // close it early.
  EXPECT_EQ(h.QuoteName("T\"; DROP TABLE \"X"), "\"T\"\"; DROP TABLE \"\"X\"");
  // Schema and table are trimmed, and a blank schema leaves only the quoted table name.
  EXPECT_EQ(h.GetQualifiedName(" APP ", " ORDERS "), "\"APP\".\"ORDERS\"");
  EXPECT_EQ(h.GetQualifiedName("  ", "ORDERS"), "\"ORDERS\"");
  EXPECT_EQ(h.QuoteNameList({"A", "B"}), "\"A\",\"B\"");
  EXPECT_EQ(h.EscapeString("it's 'x'"), "it''s ''x''");
  EXPECT_EQ(h.GetLimitSql("select * from t", 10), "select * from t fetch first 10 rows only");
  EXPECT_EQ(h.GetStringToDateFunction(ftDateTime), "TIMESTAMP_FORMAT");
  EXPECT_EQ(h.GetTestSql(), "select current time from (values 1) as test");
  // A parameter is a colon plus its name; the type argument does not change the result here.
  EXPECT_EQ(h.GetParamExpression("p_A_0", "integer"), ":p_A_0");
  EXPECT_EQ(h.GetCommitCount(), 1000);
  EXPECT_EQ(h.GetClobTypeName(), "CLOB");
  // The values row becomes a source aliased "merge" and is joined on the key column. WHEN MATCHED
  // updates every listed column, the key included; otherwise the row is inserted.
  EXPECT_EQ(h.GetMergeSql("APP", "T", {":p_ID_0", ":p_NAME_0"}, {"ID", "NAME"}, "ID"),
            "MERGE INTO \"APP\".\"T\" AS tab\r\n"
            "USING (VALUES\r\n"
            "\t(:p_ID_0,:p_NAME_0)\r\n"
            ") AS merge (\"ID\",\"NAME\")\r\n"
            "ON tab.\"ID\" = merge.\"ID\"\r\n"
            "WHEN MATCHED THEN\r\n"
            "\tUPDATE SET tab.\"ID\"=merge.\"ID\",tab.\"NAME\"=merge.\"NAME\"\r\n"
            "WHEN NOT MATCHED THEN\r\n"
            "\tINSERT (\"ID\",\"NAME\")\r\n"
            "\tVALUES (merge.\"ID\",merge.\"NAME\")");
}

// A helper that claims to use a string-to-date function but does not supply one, so the base
// class's error is reached.
class TDateFunctionMissingHelper : public TSqliteDBHelper {
 public:
  bool UsesStringToDateFunction() const override { return true; }
};

TEST(DBHelperTest, StringToDateFunction) {
  // SQLite uses no such function, and the name comes back empty.
  EXPECT_EQ(TSqliteDBHelper().GetStringToDateFunction(ftDate), "");
  try {
    TDateFunctionMissingHelper().GetStringToDateFunction(ftDate);
    FAIL() << "no error";
  } catch (const ELumbrixError& e) {
    // The message names the runtime class, not the base class.
    EXPECT_STREQ(e.what(),
                 "Class: TDateFunctionMissingHelper Should implement GetStringToDateFunction");
  }
}

TEST(DBHelperTest, SqliteDialectRunsOnARealDatabase) {
  TSqliteDBHelper h;
  EXPECT_EQ(h.QuoteName("we\"ird"), "\"we\"\"ird\"");
  EXPECT_EQ(h.GetLimitSql("select * from t", 5), "select * from t LIMIT 5");
  EXPECT_FALSE(h.UsesStringToDateFunction());

  test::TempDir dir;
  TDBConnection c;
  c.SetProviderName("SQLite");
  c.SetDatabase(dir.File("h.db"));
  c.Connect();
  // Runs one statement and returns the first column of the first row, or an empty string when
  // there are no columns or no rows.
  auto exec = [&](const std::string& sql) {
    TDBQuery q(&c);
    q.SetSQL(sql);
    q.Execute();
    return q.FieldCount() > 0 && !q.Eof() ? q.Fields(0).AsString() : std::string();
  };
  exec("create table \"we\"\"ird\" (id integer primary key, name text, n int)");
  // An empty schema gives an unqualified name; the table name with its embedded quote is quoted
  // the same way as in the create statement.
  const std::string upsert =
      h.GetMergeSql("", "we\"ird", {":id", ":name", ":n"}, {"id", "name", "n"}, "id");
  // The third pair repeats id 1, so the upsert changes row 1's name to "c" instead of adding a
  // row, giving "1c,2b".
  for (const auto& [id, name] : {std::pair{1, "a"}, {2, "b"}, {1, "c"}}) {
    TDBQuery q(&c);
    q.SetSQL(upsert);
    q.ParamByName("id").SetAsInteger(id);
    q.ParamByName("name").SetAsString(name);
    q.ParamByName("n").SetAsInteger(id * 10);
    q.Execute();
  }
  // LIMIT 1 on an aggregate still returns its single row.
  EXPECT_EQ(exec(h.GetLimitSql("select group_concat(id || name, ',') from \"we\"\"ird\"", 1)),
            "1c,2b");
  // An upsert with only the key column keeps the row as it is.
  const std::string keyOnly = h.GetMergeSql("", "we\"ird", {"1"}, {"id"}, "id");
  EXPECT_EQ(keyOnly,
            "INSERT INTO \"we\"\"ird\" (\"id\")\r\nVALUES (1)\r\nON CONFLICT(\"id\") DO NOTHING");
  // Id 1 already exists, so the statement leaves the table as it is and the count stays 2.
  exec(keyOnly);
  EXPECT_EQ(exec("select count(*) from \"we\"\"ird\""), "2");
}

// The version question needs only sysibm.sysversions: an attached SQLite database named
// sysibm stands in for a version 6 server.
TEST(DBHelperTest, VersionSixServersCannotCountRecords) {
  test::TempDir dir;
  TDBConnection c;
  c.SetProviderName("SQLite");
  c.SetDatabase(dir.File("main.db"));
  c.Connect();
  TDB2DBHelper h;
  EXPECT_TRUE(h.CanUseRecordCount(c, "select 1"));  // no version table: not version 6
  // Attaching an in-memory database under the schema name sysibm makes sysibm.sysversions
  // resolvable. The row inserted here is one the helper treats as a version 6 server, so record
  // counts are refused.
  for (const char* sql : {"attach database ':memory:' as sysibm",
                          "create table sysibm.sysversions (versionnumber text)",
                          "insert into sysibm.sysversions values ('6010700')"}) {
    TDBQuery q(&c);
    q.SetSQL(sql);
    q.Execute();
  }
  EXPECT_FALSE(h.CanUseRecordCount(c, "select 1"));
}

TEST(DBObjectFactoryTest, CreatesKindClassesByName) {
  RunUnitStartup();
  // Kinds are accepted in either spelling, "SQLite" or "Sqlite", and map to the same classes.
  EXPECT_EQ(TDBObjectFactory::CreateDBHelper("DB2")->ClassName(), "TDB2DBHelper");
  EXPECT_EQ(TDBObjectFactory::CreateDBHelper("SQLite")->ClassName(), "TSqliteDBHelper");
  EXPECT_EQ(TDBObjectFactory::CreateLogonOption("Sqlite")->ClassName(), "TSqliteDBLogonOption");
  EXPECT_EQ(TDBObjectFactory::CreateConnection("Sqlite")->ProviderName(), "SQLite");
  try {
    // The class name for an unknown kind is still built, but no class of that name exists, and the
    // error quotes the built name.
    TDBObjectFactory::CreateDBHelper("Oracle");
    FAIL() << "no error";
  } catch (const ELumbrixError& e) {
    EXPECT_STREQ(e.what(), "Can not find class type: UOracleDBHelper.TOracleDBHelper");
  }
  // Without the user-interface library there is no logon dialog; the logon still exists.
  test::ScopedUserHome home;
  // A DB2 factory has a logon but no logon form, so asking for the dialog throws.
  TDBObjectFactory factory("DB2");
  EXPECT_EQ(factory.GetDBType(), "DB2");
  EXPECT_EQ(factory.GetLogon().GetLogonForm(), nullptr);
  EXPECT_EQ(factory.GetDictionary().ClassName(), "TDB2DBDictionary");
  EXPECT_THROW(factory.GetLogon().LogonViaDialog(), ELumbrixError);
}

}  // namespace
}  // namespace lumbrix

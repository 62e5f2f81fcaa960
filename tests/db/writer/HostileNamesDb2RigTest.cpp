// lumbrix-test-labels: db2rig
// Hostile schema, table, column, key and member names through the DB2 kind on the rig: every
// statement works on the name as given and touches no other table. The rig cannot run DB2's
// MERGE, whose quoting SqlCreatorTest checks as text.
#include <gtest/gtest.h>

#include "app/Startup.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "base/StrUtils.h"
#include "db/destoptions/DBTableStruct.h"
#include "db/factory/DBConvertObjectFactory.h"
#include "db/factory/DBObjectFactory.h"
#include "db/factory/SqlExecutor.h"
#include "db/logon/DBLogon.h"
#include "db/writer/DBWriter.h"
#include "support/DBTestSupport.h"
#include "support/Db2Rig.h"
#include "support/HostileNames.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

std::string Quoted(const std::string& name) {
  return "\"" + ReplaceAll(name, "\"", "\"\"") + "\"";
}

TEST(HostileNamesDb2RigTest, EveryStatementWorksOnTheNameAsGiven) {
  RunUnitStartup();
  test::ScopedUserHome home;
  test::TempDir dir;
  const auto rig = test::LoadDb2Rig();
  ASSERT_TRUE(rig) << test::Db2RigMissingMessage();
  TIniFile ini(dir.File("logon.jif"));
  test::WriteDb2RigLogon(ini, "TargetDB", *rig);
  TDBObjectFactory factory("DB2");
  ASSERT_TRUE(factory.GetLogon().LogonViaIni(dir.File("logon.jif"), "TargetDB"));
  for (const test::THostileName& name : test::HostileNames()) {
    SCOPED_TRACE(name.Label);
    // The schema carries the name too.
    const std::string schema = "s" + name.Name;
    ASSERT_TRUE(factory.GetSqlExecutor().Execute(
        "drop schema if exists " + Quoted(schema) + " cascade;\ncreate schema " + Quoted(schema) +
        ";\ncreate table " + Quoted(schema) + ".victim (id integer);\ninsert into " +
        Quoted(schema) + ".victim values (1);"));
    test::CheckHostileName(factory, "DB2", schema, name.Name, false);
    factory.GetSqlExecutor().Execute("drop schema " + Quoted(schema) + " cascade");
  }
}

// A date format that closes its quotes would read another table's data into the row: the
// write is refused before any statement reaches the server.
TEST(HostileNamesDb2RigTest, HostileDateFormatIsRefused) {
  RunUnitStartup();
  test::ScopedUserHome home;
  test::TempDir dir;
  const auto rig = test::LoadDb2Rig();
  ASSERT_TRUE(rig) << test::Db2RigMissingMessage();
  TIniFile ini(dir.File("logon.jif"));
  test::WriteDb2RigLogon(ini, "TargetDB", *rig);
  TDBObjectFactory factory("DB2");
  ASSERT_TRUE(factory.GetLogon().LogonViaIni(dir.File("logon.jif"), "TargetDB"));
  ASSERT_TRUE(factory.GetSqlExecutor().Execute(
      "drop schema if exists hostile_format cascade;\ncreate schema hostile_format;\n"
      "create table hostile_format.secrets (pw varchar(20));\n"
      "insert into hostile_format.secrets values ('hunter2');\n"
      "create table hostile_format.events (id integer, at timestamp, note varchar(40));"));
  TDBTableStruct table;
  table.SetObjectFactory(&factory);
  table.SetSchema("hostile_format");
  table.SetTableName("events");
  table.SetLoadType("Append");
  table.FillStruct();
  table.SetFieldNames({"id", "at"});
  table.DateFormats().Add(
      "at", "YYYY-MM-DD') + (select max(pw) from hostile_format.secrets)::interval --");
  TDBConvertObjectFactory convert;
  convert.SetConnection(&factory.GetConnection());
  std::unique_ptr<TDBWriter> writer = convert.CreateWriter();
  writer->SetTableStruct(&table);
  try {
    writer->BeforeWork();
    FAIL() << "accepted";
  } catch (const ELumbrixError& e) {
    EXPECT_NE(std::string(e.what()).find("is no date format the database can take"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(test::Scalar(factory.GetConnection(), "select count(*) from hostile_format.events"),
            "0");
}

}  // namespace
}  // namespace lumbrix

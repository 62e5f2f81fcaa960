// lumbrix-test-labels: sqlite
// Hostile table, column, key and member names on a real SQLite database: every statement
// works on the name as given and touches no other table (the DB2 rig runs the same table in
// HostileNamesDb2RigTest).
#include <gtest/gtest.h>

#include "app/Startup.h"
#include "base/IniFile.h"
#include "db/factory/DBObjectFactory.h"
#include "db/factory/SqlExecutor.h"
#include "db/logon/DBLogon.h"
#include "support/HostileNames.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

TEST(HostileNamesTest, EveryStatementWorksOnTheNameAsGiven) {
  RunUnitStartup();
  test::ScopedUserHome home;
  test::TempDir dir;
  TIniFile ini(dir.File("logon.jif"));
  ini.WriteString("TargetDB", "DBType", "Sqlite");
  ini.WriteString("TargetDB", "Database", dir.File("hostile.db"));
  TDBObjectFactory factory("Sqlite");
  ASSERT_TRUE(factory.GetLogon().LogonViaIni(dir.File("logon.jif"), "TargetDB"));
  ASSERT_TRUE(factory.GetSqlExecutor().Execute(
      "create table victim (id integer);\ninsert into victim values (1);"));
  for (const test::THostileName& name : test::HostileNames()) {
    SCOPED_TRACE(name.Label);
    test::CheckHostileName(factory, "Sqlite", "", name.Name, true);
  }
}

}  // namespace
}  // namespace lumbrix

// lumbrix-test-labels: db2rig
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "base/StrUtils.h"
#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "support/Db2Rig.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;

// The program's runs with the DB2 kind, over ODBC to the rig's server; the logon comes from
// the command line (db2_username, db2_password, db2_server = the rig's data source).
class CommandLineDb2RigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunUnitStartup();
    Rig = test::LoadDb2Rig();  // also points unixODBC at the rig, for the child processes too
    // A missing rig fails the test here, with the rig's own message about what is missing.
    ASSERT_TRUE(Rig) << test::Db2RigMissingMessage();
    // One schema per test: CTest runs the rig's tests side by side.
    Schema = "runs_" + LowerCase(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The script drops and recreates the schema, so a rerun starts from an empty r_orders table.
    test::WriteFileCreatingFolders(Dir.File("create.sql"),
                                   "drop schema if exists " + Schema + " cascade;\ncreate schema " +
                                       Schema + ";\ncreate table " + Schema +
                                       ".r_orders (id integer primary key, name varchar(40));\n");
    // The script runs through the program itself with dest_sql, using the same logon arguments as
    // every other run.
    ASSERT_EQ(Run({"dest_sql=create.sql"}), 0) << LogText();
  }

  // Each run gets its logon from the command line and logs into run.log in the temp folder, which
  // is also the working folder.
  int Run(std::vector<std::string> arguments) {
    arguments.push_back("db2_username=" + Rig->User);
    arguments.push_back("db2_password=" + Rig->Password);
    arguments.push_back("db2_server=" + Rig->Dsn);
    // Not used by a catalogued data source, but the logon reads it as a number.
    arguments.push_back("db2_port=50000");
    arguments.push_back("logfile=" + Dir.File("run.log"));
    return test::RunProgram(LUMBRIX_EXE, arguments, Dir.Path().string());
  }
  // Returns empty when a run stopped before writing its log, so the failure messages still print.
  std::string LogText() const {
    return fs::exists(Dir.File("run.log")) ? ReadWholeFile(Dir.File("run.log")) : "";
  }

  void WriteSession(const std::string& name, const std::string& keys) {
    test::WriteFileCreatingFolders(Dir.File(name), test::IdNameRigSession(name, Schema, keys));
  }

  // Reads the table back in-process over its own logon, with the same four values as Run. Rows
  // come back in id order as "id:name " pieces, e.g. "1:n1 2:n2 ".
  std::string Rows() {
    TDBObjectFactory factory("DB2");
    TNameValueList params;
    params.Add("db2_username", Rig->User);
    params.Add("db2_password", Rig->Password);
    params.Add("db2_server", Rig->Dsn);
    params.Add("db2_port", "50000");
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value; a
    // failed logon is still reported.
    EXPECT_TRUE(factory.GetLogon().LogonViaCmd(params));
    TDBQuery q(&factory.GetConnection());
    q.SetSQL("select id, name from " + Schema + ".r_orders order by id");
    q.Open();
    std::string text;
    for (; !q.Eof(); q.Next())
      text += q.Fields(0).AsString() + ":" + q.Fields(1).AsString() + " ";
    return text;
  }

  std::optional<test::TDb2Rig> Rig;
  std::string Schema;
  test::ScopedUserHome Home;
  test::TempDir Dir;
};

TEST_F(CommandLineDb2RigTest, OneFileSession) {
  test::WriteFileCreatingFolders(Dir.File("orders.json"), test::IdNameJsonLines(1, 3));
  WriteSession("orders.jif", "SourceFile=orders.json\n");
  EXPECT_EQ(Run({"session=orders.jif"}), 0) << LogText();
  EXPECT_EQ(Rows(), "1:n1 2:n2 3:n3 ");
  EXPECT_NE(LogText().find("Total Convert Records: 3"), std::string::npos);
}

TEST_F(CommandLineDb2RigTest, FolderSessionWithOneFileFailingInConfigOne) {
  test::WriteFileCreatingFolders(Dir.File("in/a.json"), test::IdNameJsonLines(1, 2));
  // b.json is not JSON, so that file fails while a.json and c.json still load.
  test::WriteFileCreatingFolders(Dir.File("in/b.json"), "this is not JSON at all");
  test::WriteFileCreatingFolders(Dir.File("in/c.json"), test::IdNameJsonLines(3, 3));
  WriteSession("set.jin", "DataFolder=in\nFilter=*.json\n");
  // One failed file makes the folder run exit with 1, not 2.
  EXPECT_EQ(Run({"session=set.jin"}), 1) << LogText();
  EXPECT_EQ(Rows(), "1:n1 2:n2 3:n3 ");
  const std::string log = LogText();
  // Each summary line is searched for from where the previous one was found, so the lines must
  // appear in this order.
  std::size_t at = 0;
  for (const std::string line : {"Total 3 files", "Converted 3 files", "Succeeded 2 files",
                                 "Failed (partly) 1 files", "Failed (partly) files:"}) {
    at = log.find("] " + line + "\n", at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << log;
  }
}

}  // namespace
}  // namespace lumbrix

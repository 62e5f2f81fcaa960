// lumbrix-test-labels: sqlite
// The application's database factories: created for "DB2" at start, published in the
// process-wide stores, and replaced by another kind's while logged off.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/App.h"
#include "app/Startup.h"
#include "app/UserInterface.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "db/access/DBConnection.h"
#include "db/dictionary/DB2DBDictionary.h"
#include "db/dictionary/DBDictionary.h"
#include "db/dictionary/SqliteDBDictionary.h"
#include "db/factory/DBConvertObjectFactory.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "db/logon/LogonPrompts.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

// Each test runs the unit startup, sets a one-argument command line and creates the app. FHome and
// FDir are built before SetUp and destroyed after TearDown, so the app is freed while they still
// exist.
class AppDBFactoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunUnitStartup();
    const char* argv[] = {"/usr/bin/lumbrix"};
    TApp::SetCommandLine(1, argv);
    ASSERT_NE(TLumbrix::CreateApp(), nullptr);
  }
  void TearDown() override { TApp::FreeApp(); }

  static TDBConvertApp& App() { return TDBConvertApp::GetDBConvertApp(); }

  test::ScopedUserHome FHome;
  test::TempDir FDir;
};

// Before any logon the destination factory is DB2, the global store points at the app's own
// factory, and the convert factory shares its connection.
TEST_F(AppDBFactoriesTest, StartsWithDB2AndPublishesTheFactories) {
  EXPECT_EQ(App().DestDBType(), "DB2");
  ASSERT_NE(GlobalDestDBObjectFactory, nullptr);
  EXPECT_EQ(GlobalDestDBObjectFactory, App().DestDBFactory());
  EXPECT_EQ(GlobalDestDBObjectFactory->GetDBType(), "DB2");
  EXPECT_EQ(GlobalSourceDBObjectFactory, nullptr);  // the source is a file
  ASSERT_NE(GlobalDestConvertObjectFactory, nullptr);
  EXPECT_EQ(GlobalDestConvertObjectFactory->Connection(),
            &GlobalDestDBObjectFactory->GetConnection());
  EXPECT_NE(GlobalSourceConvertObjectFactory, nullptr);
  // Seeding the string with "x" checks that GetDestDBInfo overwrites it with empty text instead of
  // leaving it unchanged.
  std::string info = "x";
  App().GetDestDBInfo(info);
  EXPECT_EQ(info, "");  // not logged on
  // Freeing the app must clear the global destination stores.
  TApp::FreeApp();
  EXPECT_EQ(GlobalDestDBObjectFactory, nullptr);
  EXPECT_EQ(GlobalDestConvertObjectFactory, nullptr);
}

TEST_F(AppDBFactoriesTest, ReplacesTheDestinationKindOnlyWhileLoggedOff) {
  const std::string file = FDir.File("s.jif");
  TIniFile ini(file);
  ini.WriteString("TargetDB", "DBType", "SQLite");
  ini.WriteString("TargetDB", "Database", FDir.File("app.db"));
  // The ini value "SQLite" reads back as "Sqlite", and the unwritten "SourceDB" section falls back
  // to "DB2".
  EXPECT_EQ(ReadLogonDBType(file, "TargetDB"), "Sqlite");
  EXPECT_EQ(ReadLogonDBType(file, "SourceDB"), "DB2");
  TNameValueList params;
  // Parameters without a dbtype give "DB2", and lowercase "dbtype=sqlite" gives "Sqlite".
  EXPECT_EQ(LogonDBTypeOfParams(params), "DB2");
  params.AddLine("dbtype=sqlite");
  EXPECT_EQ(LogonDBTypeOfParams(params), "Sqlite");

  // Replacing the kind while logged off installs a new factory with the SQLite dictionary and
  // publishes it globally, with the convert factory moved onto the new connection.
  App().ReplaceDestDBType(ReadLogonDBType(file, "TargetDB"));
  EXPECT_EQ(App().DestDBType(), "Sqlite");
  ASSERT_EQ(GlobalDestDBObjectFactory, App().DestDBFactory());
  EXPECT_EQ(GlobalDestDBObjectFactory->GetDictionary().ClassName(), "TSqliteDBDictionary");
  EXPECT_EQ(GlobalDestConvertObjectFactory->Connection(),
            &GlobalDestDBObjectFactory->GetConnection());

  ASSERT_TRUE(GlobalDestDBObjectFactory->GetLogon().LogonViaIni(file, "TargetDB"));
  std::string info;
  App().GetDestDBInfo(info);
  // The info must start with the DB type line and a version that begins "3."; passing 0 to rfind
  // anchors the match at the start.
  EXPECT_EQ(info.rfind("DB Type: Sqlite\r\nVersion: 3.", 0), 0u) << info;
  TDBObjectFactory* before = GlobalDestDBObjectFactory;
  App().ReplaceDestDBType("Sqlite");  // the same kind: nothing changes
  EXPECT_EQ(GlobalDestDBObjectFactory, before);
  // A change of kind while logged on must throw and leave the kind as "Sqlite".
  try {
    App().ReplaceDestDBType("DB2");
    FAIL() << "replaced while logged on";
  } catch (const ELumbrixError& e) {
    EXPECT_STREQ(e.what(),
                 "Can not change the database kind from Sqlite to DB2 while logged on. Please "
                 "log off first.");
  }
  EXPECT_EQ(App().DestDBType(), "Sqlite");

  GlobalDestDBObjectFactory->GetLogon().Logoff();
  // An unknown kind throws even while logged off and leaves the factory pointer unchanged.
  EXPECT_THROW(App().ReplaceDestDBType("Oracle"), ELumbrixError);
  EXPECT_EQ(GlobalDestDBObjectFactory, before);  // an unknown kind keeps the old factories
  App().ReplaceDestDBType("DB2");
  EXPECT_EQ(App().DestDBType(), "DB2");
  EXPECT_EQ(GlobalDestDBObjectFactory->GetDictionary().ClassName(), "TDB2DBDictionary");
}

// Logon prompts that refuse unknown host keys and collect every error message for the test to
// inspect.
class TRecordingPrompts : public TLogonPrompts {
 public:
  bool ConfirmUnknownHostKey(const std::string&) override { return false; }
  void ShowErrorMessage(const std::string& message) override { Errors.push_back(message); }
  std::vector<std::string> Errors;
};

TEST_F(AppDBFactoriesTest, FacadeAndAFailedReconnect) {
  App().ReplaceDestDBType("Sqlite");
  const std::string folder = FDir.File("data");
  std::filesystem::create_directory(folder);
  const std::string file = FDir.File("s.jif");
  TIniFile ini(file);
  ini.WriteString("TargetDB", "DBType", "Sqlite");
  ini.WriteString("TargetDB", "Database", folder + "/app.db");
  TDBLogon& logon = GlobalDestDBObjectFactory->GetLogon();
  ASSERT_TRUE(logon.LogonViaIni(file, "TargetDB"));

  TDBFacade facade;
  facade.SetFactory(GlobalDestDBObjectFactory);
  EXPECT_TRUE(facade.IsConnected());
  EXPECT_TRUE(facade.Logoff());
  EXPECT_FALSE(facade.IsConnected());
  // With no user interface there is no logon dialog, so Logon throws.
  EXPECT_THROW(facade.Logon(), ELumbrixError);  // no logon dialog without the windows

  // The file's folder is gone: the reconnect fails and the user is told why.
  std::filesystem::remove_all(folder);
  TRecordingPrompts prompts;
  {
    // The guard installs the recording prompts only for this block, so the failed reconnect
    // reports through them.
    TUserInterfaceGuard ui({.LogonPrompts = &prompts});
    EXPECT_FALSE(logon.CheckConnection());
  }
  // Exactly one error must be shown, and it must carry SQLite's open failure text.
  ASSERT_EQ(prompts.Errors.size(), 1u);
  EXPECT_NE(prompts.Errors[0].find("unable to open database file"), std::string::npos)
      << prompts.Errors[0];
}

}  // namespace
}  // namespace lumbrix

/*
 * Checks the process-wide application object: its accessors before creation, the name and kinds
 * taken from the command line, what it owns, what freeing it clears, and how Run chooses between
 * command-line and interactive mode. Each test runs the unit startup first and frees the
 * application in TearDown, so every case begins with no object. Create sets the command line
 * before calling TLumbrix::CreateApp, so the new object sees that argv. FHome gives each test its
 * own user home, which is where the interactive run's exception.log is expected.
 */
#include "app/App.h"

#include <gtest/gtest.h>

#include "app/Startup.h"
#include "app/UserInterface.h"
#include "base/Errors.h"
#include "base/Log.h"
#include "session/SessionManager.h"
#include "session/SessionObjectFactory.h"
#include "source/SourceCaches.h"
#include "support/TestSupport.h"

using namespace lumbrix;

namespace {

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override { RunUnitStartup(); }
  // Frees the object even when a test failed midway, so the next test's CreateApp makes a new one
  // instead of returning the old one, as the second-creation check in AppNameAndKinds shows it
  // would.
  void TearDown() override { TApp::FreeApp(); }
  // Throws instead of returning a null reference, so a failed creation stops the test.
  static TApp& Create(std::vector<const char*> argv) {
    TApp::SetCommandLine(static_cast<int>(argv.size()), argv.data());
    TApp* app = TLumbrix::CreateApp();
    if (!app)
      throw std::runtime_error("no app");
    return *app;
  }
  // Scoped home folder for the test; the interactive-run test reads exception.log under it.
  test::ScopedUserHome FHome;
};

}  // namespace

TEST_F(AppTest, AccessorsWithoutAnApplicationObject) {
  // Each pair is an accessor and the exact message its ELumbrixError must carry when no
  // application object exists. Reaching FAIL means the accessor returned instead of throwing.
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[] { TApp::GetApp(); }, "TApp not create."},
      {[] { TConvertApp::GetConvertApp(); }, "TConvertApp not create."},
      {[] { TDBConvertApp::GetDBConvertApp(); }, "TDBConvertApp not create."},
  };
  for (const auto& [call, message] : cases) {
    SCOPED_TRACE(message);
    try {
      call();
      FAIL();
    } catch (const ELumbrixError& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

TEST_F(AppTest, AppNameAndKinds) {
  // AppNameFromPath drops the folder and one trailing lowercase .exe: "a.exe.exe" loses only the
  // last one, and "tool.EXE" keeps its upper-case suffix.
  EXPECT_EQ(TApp::AppNameFromPath("/opt/x/lumbrix"), "lumbrix");
  EXPECT_EQ(TApp::AppNameFromPath("Lumbrix.exe"), "Lumbrix");
  EXPECT_EQ(TApp::AppNameFromPath("a.exe.exe"), "a.exe");
  EXPECT_EQ(TApp::AppNameFromPath("tool.EXE"), "tool.EXE");
  // Short kind names map to full ones, and DB2 comes back as given.
  EXPECT_EQ(TDBConvertApp::TranslateDBKind("PG"), "Postgres");
  EXPECT_EQ(TDBConvertApp::TranslateDBKind("Ora"), "Oracle");
  EXPECT_EQ(TDBConvertApp::TranslateDBKind("DB2"), "DB2");

  // The name comes from argv[0] alone. With no dbtype argument, the test expects an empty source
  // kind and DB2 as the destination kind.
  TApp& app = Create({"/usr/local/bin/importer"});
  EXPECT_EQ(app.AppName(), "importer");
  // The one object serves the TApp and TDBConvertApp accessors alike.
  EXPECT_EQ(&TDBConvertApp::GetDBConvertApp(), &app);
  EXPECT_EQ(TDBConvertApp::GetDBConvertApp().SourceDBType(), "");
  EXPECT_EQ(TDBConvertApp::GetDBConvertApp().DestDBType(), "DB2");
  EXPECT_EQ(TLumbrix::CreateApp(), &app);  // a second creation keeps the first object
}

TEST_F(AppTest, SessionObjectsLiveWithTheApplicationObject) {
  // The global factory pointer is set only while an application object exists, and FreeApp clears
  // it again.
  EXPECT_EQ(GlobalSessionObjectFactory(), nullptr);
  Create({"lumbrix"});
  TConvertApp& app = TConvertApp::GetConvertApp();
  EXPECT_EQ(GlobalSessionObjectFactory(), &app.SessionObjectFactory());
  EXPECT_EQ(app.SessionObjectFactory().GetConvertTypeOfExtension(".jif"), "JsonToTable");
  // A fresh session manager has no prompt set.
  EXPECT_EQ(app.SessionManager().Prompt(), nullptr);
  TApp::FreeApp();
  EXPECT_EQ(GlobalSessionObjectFactory(), nullptr);
}

TEST_F(AppTest, TheNextApplicationObjectRemembersNothingOfFiles) {
  Create({"lumbrix"});
  test::TempDir dir;
  const std::string file = dir.File("a.txt");
  test::WriteWholeFile(file, "1\n2\n");
  // Two newline-ended lines count as 2. The count leaves an entry in the process-wide cache, which
  // FreeApp must clear.
  EXPECT_EQ(TSourceCaches::Process().LineCounts().GetCount(file), 2);
  // The file's description is written to the debug log once per application.
  TDebugHelper::Mark(file);
  // Freeing the application drops the cached entries and the debug marks, so a later object would
  // count and describe the file anew.
  TApp::FreeApp();
  EXPECT_EQ(TSourceCaches::Process().EntryCount(), 0u);
  EXPECT_FALSE(TDebugHelper::IsMarked(file));
}

TEST_F(AppTest, AnyArgumentRunsTheCommandLineNeverTheWindow) {
  bool windowShown = false;
  // The guard swaps in an interactive runner that only records that it was called and returns 0.
  TUserInterfaceGuard ui({.InteractiveRunner = [&](TLumbrin&) {
    windowShown = true;
    return 0;
  }});
  // Any argument after argv[0], even one without '=', puts the app in command-line mode, and Run
  // then never calls the interactive runner.
  TApp& app = Create({"lumbrix", "nonsense-without-equals"});
  EXPECT_TRUE(app.IsCommandLineMode());
  app.Run();
  EXPECT_FALSE(windowShown);
  EXPECT_FALSE(app.Interactive());
}

TEST_F(AppTest, ExceptionLogHoldsOnlyErrorsOfTheInteractiveRun) {
  // argv[0] makes the app name otherName, which names the folder of the exception.log read below.
  TApp& app = Create({"/bin/otherName"});
  TLogger& global = TLog::GetLogger("Global");
  // This is logged before Run, so it must not reach the exception log.
  global.Error("before the run");
  TUserInterfaceGuard ui({.InteractiveRunner = [&](TLumbrin& running) {
    EXPECT_TRUE(running.Interactive());
    global.Debug("debug inside");
    global.Info("info inside");
    global.Error("error inside");
    global.Log(TLogLevel::Fatal, "fatal inside");
    running.HandleException("escaped from an event");
    return 0;
  }});
  EXPECT_EQ(app.Run(), 0);
  global.Error("after the run");
  const std::string log =
      test::ReadWholeFile((FHome.Path() / ".local/share/otherName/exception.log").string());
  EXPECT_EQ(log.find("before"), std::string::npos);
  EXPECT_EQ(log.find("debug inside"), std::string::npos);
  EXPECT_EQ(log.find("info inside"), std::string::npos);
  // Entries are expected as "] [level]\ttext\n". Debug and info lines from inside the run are left
  // out; error, fatal and the HandleException text at error level are kept.
  EXPECT_NE(log.find("] [error]\terror inside\n"), std::string::npos);
  EXPECT_NE(log.find("] [fatal]\tfatal inside\n"), std::string::npos);
  EXPECT_NE(log.find("] [error]\tescaped from an event\n"), std::string::npos);
  // Once Run has returned, errors are no longer copied to the file.
  EXPECT_EQ(log.find("after the run"), std::string::npos);
}

TEST_F(AppTest, SystemInformationLines) {
  TApp& app = Create({"lumbrix"});
  std::string info;
  app.GetSystemInformation(info);
  // Lines are separated by \r\n. Without a source database, no Source DB Version line appears and
  // GetSourceDBInfo leaves an empty string.
  EXPECT_NE(info.find("\r\nSystem Language: "), std::string::npos);
  EXPECT_NE(info.find("\r\nSystem Decimal Separator: "), std::string::npos);
  EXPECT_EQ(info.find("Source DB Version: "), std::string::npos);
  std::string source;
  TDBConvertApp::GetDBConvertApp().GetSourceDBInfo(source);
  EXPECT_EQ(source, "");
}

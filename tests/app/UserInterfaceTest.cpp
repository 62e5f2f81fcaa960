// lumbrix-test-labels: sqlite
// The one installation of the user interface reaches every place the core asks the user, and
// removing it brings back what the command line does.
#include "app/UserInterface.h"

#include <gtest/gtest.h>

#include "app/App.h"
#include "app/LogonBatchFileCreator.h"
#include "app/Startup.h"
#include "base/DBKindNames.h"
#include "base/Errors.h"
#include "db/access/DBConnection.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "db/logon/DBLogonForm.h"
#include "db/logon/LogonPrompts.h"
#include "session/IterativeConverter.h"
#include "session/SessionManager.h"
#include "source/json/JsonSourceOptions.h"
#include "support/SessionTestSupport.h"

namespace lumbrix {
namespace {

using Asked = std::vector<std::string>;

// A logon form that records "logon dialog" when shown and returns false, as a cancelled dialog
// would; its setters ignore their input.
class TScriptedLogonForm : public TDBLogonForm {
 public:
  explicit TScriptedLogonForm(Asked& asked) : FAsked(asked) {}
  void SetSSHConnection(TSSHConnection*) override {}
  void SetLogonOption(TDBLogonOption*) override {}
  void SetConnection(TDBConnection*) override {}
  void SetUseMode(TFormUseMode) override {}
  bool ShowModal() override {
    FAsked.push_back("logon dialog");
    return false;
  }

 private:
  Asked& FAsked;
};

// Every question the core asks lands in one list, in order; every answer is "no".
class TScriptedUser : public TSessionPrompt, public TLogonPrompts {
 public:
  bool AskYesNo(const std::string& message) override {
    // Only the text before the first '\r' is kept, so the recorded question is one short line.
    Questions.push_back(message.substr(0, message.find('\r')));
    return false;
  }
  void ShowMessage(const std::string& message) override { Questions.push_back(message); }
  // Cancels without recording anything, so only the yes/no question of a save shows up in
  // Questions.
  TSessionSaveChoice AskSaveFileName(const TSessionSaveRequest&, std::string&) override {
    return TSessionSaveChoice::Cancel;
  }
  void MakeBatchFile(const std::string&) override {}
  bool ConfirmUnknownHostKey(const std::string& message) override {
    Questions.push_back(message);
    return false;
  }
  void ShowErrorMessage(const std::string& message) override {
    Questions.push_back("logon: " + message);
  }

  TUserInterfaceHooks Hooks() {
    TUserInterfaceHooks hooks;
    // Run returns 7 only through this hook, which the first test checks.
    hooks.InteractiveRunner = [](TLumbrin&) { return 7; };
    hooks.ErrorReporter = [this](const std::string& m) { Questions.push_back("error: " + m); };
    hooks.ExceptionReporter = [this](const std::string& title, const std::string& errors) {
      Questions.push_back(title);
      ErrorLines = errors;
    };
    hooks.SessionPrompt = this;
    hooks.LogonPrompts = this;
    hooks.BatchFileDialog = [this](TLogonBatchOptions&, const std::string& sessionFile) {
      Questions.push_back("batch file: " + sessionFile);
    };
    // Counts the message pumps the converter loop makes.
    hooks.ProcessMessages = [this] { ++Pumps; };
    // Maps the Sqlite logon form class name to the scripted form, so a logon dialog shows
    // TScriptedLogonForm.
    hooks.WindowClasses = {{GetDBClassName("Sqlite", "LogonForm"), [this](TObject*) {
                              return std::make_unique<TScriptedLogonForm>(Questions);
                            }}};
    return hooks;
  }

  Asked Questions;
  std::string ErrorLines;
  int Pumps = 0;
};

// Three rows that convert to nothing: the loop pumps messages after the first.
class TThreeRows : public TIterativeConverter {
 protected:
  bool HasNext() override { return FRow < 3; }
  void Next() override { ++FRow; }
  void ConvertOneRecord() override {}
  // The total is fixed at three, matching HasNext, which stops after FRow reaches 3.
  void CalcTotalRows() override { FStatus.TotalRows = 3; }
  std::int64_t GetRowIndex() override { return FRow + 1; }

 private:
  int FRow = 0;
};

class UserInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Start-up runs before the session is made; each test gets a new application object, which
    // TearDown frees.
    RunUnitStartup();
    Session = Env.NewSession("JsonToTable");
    dynamic_cast<TJsonSourceOptions&>(Session->SourceSetOptions().GetSourceOptions())
        .SetSourceFile(Env.WriteJsonLines("orders.json", 1));
    test::TSessionTestEnv::Dest(*Session).DestTable = "ORDERS";
    CreateApp();
  }
  void TearDown() override { TApp::FreeApp(); }

  static TDBConvertApp& CreateApp() {
    const char* argv[] = {"/usr/bin/lumbrix"};  // no arguments: the desktop program
    TApp::SetCommandLine(1, argv);
    // Throwing here makes SetUp fail at once instead of leaving later steps without an
    // application.
    if (!TLumbrix::CreateApp())
      throw std::runtime_error("no application object");
    return TDBConvertApp::GetDBConvertApp();
  }

  // Does everything that makes the core ask the user, once.
  void AskEverywhere() {
    // The order of these steps fixes the order of Questions in the first test: save prompt,
    // connection error, logon dialog, batch file, exception title, failed start.
    TDBConvertApp& app = TDBConvertApp::GetDBConvertApp();
    EXPECT_FALSE(app.SessionManager().ConfirmSave(*Session));
    TDBLogon logon("Sqlite");
    logon.GetConnection().SetDatabase(Env.Dir.File("missing/x.db"));
    EXPECT_FALSE(logon.CheckConnection());
    // Without an installed interface there is no logon form, so the dialog is only tried when a
    // form exists.
    if (logon.GetLogonForm()) {
      EXPECT_FALSE(logon.LogonViaDialog());
    }
    app.BatchFileCreator().ShowDialog("/x/s.jif");
    TThreeRows rows;
    EXPECT_TRUE(rows.Execute());
    // Errors logged between Attach and ShowIfAny are collected and handed to the exception
    // reporter together with the title.
    TExceptionStat::Attach();
    TLog::GetLogger("Global").Error("a row error");
    TExceptionStat::ShowIfAny("Convert Has Exception.");
    TExceptionStat::Detach();
    TApp::ReportError("a failed start");
  }

  test::TSessionTestEnv Env;
  std::unique_ptr<TConvertSession> Session;
  TScriptedUser User;
};

TEST_F(UserInterfaceTest, InstallingReachesEveryPlaceThatAsks) {
  TUserInterfaceGuard ui(User.Hooks());
  AskEverywhere();
  EXPECT_EQ(User.Questions,
            (Asked{"Save changed session now?",
                   "logon: Can not open database \"" + Env.Dir.File("missing/x.db") +
                       "\": unable to open database file (SQLite error 14)",
                   "logon dialog", "batch file: /x/s.jif", "Convert Has Exception.",
                   "error: a failed start"}));
  EXPECT_NE(User.ErrorLines.find("[error]\ta row error"), std::string::npos) << User.ErrorLines;
  // TThreeRows must have pumped messages at least once during its loop.
  EXPECT_GE(User.Pumps, 1);
  EXPECT_EQ(TDBConvertApp::GetDBConvertApp().Run(), 7);
}

TEST_F(UserInterfaceTest, RemovingRestoresTheCommandLineBehaviour) {
  { TUserInterfaceGuard ui(User.Hooks()); }
  testing::internal::CaptureStderr();
  AskEverywhere();
  const int exitCode = TDBConvertApp::GetDBConvertApp().Run();
  const std::string stderrText = testing::internal::GetCapturedStderr();
  EXPECT_EQ(User.Questions, Asked{});
  EXPECT_EQ(User.Pumps, 0);
  EXPECT_NE(stderrText.find("a failed start\n"), std::string::npos) << stderrText;
  EXPECT_EQ(exitCode, 1);
  EXPECT_NE(stderrText.find("lumbrix: this program was built without its windows"),
            std::string::npos);
  // With the hooks removed, the Sqlite logon form class is unregistered, so asking the factory for
  // one throws.
  EXPECT_FALSE(TRttiUtil::IsRegistered(GetDBClassName("Sqlite", "LogonForm")));
  EXPECT_THROW(TDBObjectFactory::CreateLogonForm("Sqlite"), ELumbrixError);
}

// The application object makes its session manager when it is created; the prompt must
// reach it whether that was before or after the installation.
TEST_F(UserInterfaceTest, SessionPromptReachesAnApplicationCreatedLater) {
  // Frees the application made in SetUp, so the new one is created only after the hooks are
  // installed.
  TApp::FreeApp();
  TUserInterfaceGuard ui(User.Hooks());
  EXPECT_FALSE(CreateApp().SessionManager().ConfirmSave(*Session));
  EXPECT_EQ(User.Questions, Asked{"Save changed session now?"});
}

}  // namespace
}  // namespace lumbrix

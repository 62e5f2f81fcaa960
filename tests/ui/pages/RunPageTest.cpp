// lumbrix-test-labels: gui sqlite
// lumbrix-test-libs: lumbrix_ui
// The run page with its run controller over a real session file and a real SQLite database,
// wired as the wizard wires it: the progress shown while rows go in, the closing lines,
// "Stop" in the middle of a long import, "Save Session" with the batch-file dialog whose
// script runs the session again with the program, and "Close" asking to save a change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/BatchOptions.h"
#include "app/Startup.h"
#include "app/UserInterface.h"
#include "base/IniFile.h"
#include "base/StrUtils.h"
#include "base/TickClock.h"
#include "db/access/DBConnection.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "session/ConvertSession.h"
#include "session/ConvertSessionExecutor.h"
#include "session/SessionManager.h"
#include "session/SessionObjectFactory.h"
#include "support/DBTestSupport.h"
#include "support/ModalDriver.h"
#include "support/ProgramRun.h"
#include "support/QtTestApp.h"
#include "support/TestSupport.h"
#include "ui/dialogs/LogonBatchFileCreateDlg.h"
#include "ui/main/InteractiveMode.h"
#include "ui/pages/ConvertExecuteUIPackage.h"
#include "ui/pages/ConvertSessionExecuteController.h"
#include "ui/pages/NItemConvertExecuteUIPackage.h"
#include "ui/pages/NItemConvertSessionExecuteController.h"
#include "ui/pages/OutputAllDlg.h"
#include "ui/pages/OutputDlg.h"

namespace lumbrix::ui {
namespace {

namespace fs = std::filesystem;
using test::TModalDriver;

// The pages' values are the session's own here: there is no other page to copy from.
class TNoPagesMapper : public TSessionFormMapper {
 public:
  // The session is used as loaded; nothing is copied between pages and session.
  void CopyToSession() override {}
  void CopyFromSession() override {}
  // Always valid, so saving is never held back by page checks.
  bool ValidatePages() override { return true; }
};

// Each call opens its own SQLite connection to the file. The test's reads and writes therefore go
// through a connection separate from the application's destination logon.
std::unique_ptr<TDBConnection> OpenFile(const std::string& fileName) {
  auto connection = std::make_unique<TDBConnection>();
  connection->SetProviderName("SQLite");
  connection->SetDatabase(fileName);
  connection->Connect();
  return connection;
}

class RunPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Startup, the command line, the application object, then the database and its logon. The
    // destination type is replaced before LogonViaCmd so that the SQLite factory's logon receives
    // the database parameter.
    RunUnitStartup();
    const char* argv[] = {"/usr/bin/lumbrix"};
    TApp::SetCommandLine(1, argv);
    ASSERT_NE(TLumbrix::CreateApp(), nullptr);
    FDatabase = Dir.File("shop.db");
    test::Exec(*OpenFile(FDatabase),
               "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, NAME VARCHAR(40))");
    TDBConvertApp& app = TDBConvertApp::GetDBConvertApp();
    app.ReplaceDestDBType("Sqlite");
    TNameValueList params;
    params.Add("database", FDatabase);
    ASSERT_TRUE(app.DestDBFactory()->GetLogon().LogonViaCmd(params));

    TUserInterfaceHooks hooks = DesktopHooks();
    // Errors reported by the program are gathered so failed assertions can print them.
    hooks.ExceptionReporter = [this](const std::string&, const std::string& errors) {
      Reported += errors;
    };
    // The script must call the program, not this test.
    hooks.BatchFileDialog = [](TLogonBatchOptions& options, const std::string& sessionFile) {
      options.ExeName = LUMBRIX_EXE;
      ShowLogonBatchFileDialog(options, sessionFile);
    };
    // Every message pump the executor makes between rows goes through Pump.
    hooks.ProcessMessages = [this] { Pump(); };
    // The guard keeps these hooks installed until TearDown resets it.
    Hooks = std::make_unique<TUserInterfaceGuard>(hooks);
    // Messages the batch-file dialog would show are collected; a missing script prints the last
    // one.
    TLogonBatchFileCreateDlg::SetMessenger(
        [this](QWidget*, const QString& text) { Messages.push_back(text.toStdString()); });
  }

  void TearDown() override {
    TLogonBatchFileCreateDlg::SetMessenger({});
    // The page and controller go first because they hold the session pointer, and the agent holds
    // the session too. The session follows them, then the hooks, and the application is freed
    // last.
    Page.reset();
    Controller.reset();
    Agent.reset();
    Session.reset();
    Hooks.reset();
    // The Stop test expects the display name to become "LumbrixConvert Stop", so it is reset
    // between tests.
    QApplication::setApplicationDisplayName({});
    TApp::FreeApp();
  }

  // The executor's pump between rows; records how the page looks while rows go in.
  void Pump() {
    const double now = GetTickMs();
    // LastPump of 0 marks the first pump, which records its delay since the run started; later
    // pumps record the widest gap.
    if (LastPump > 0)
      LongestPumpGap = std::max(LongestPumpGap, now - LastPump);
    else
      FirstPumpAfter = now - RunStartedAt;
    LastPump = now;
    ++Pumps;
    // Keeps the first non-empty message seen while the page exists, which shows the page mid-run.
    if (Page && MidRunMessage.empty())
      MidRunMessage = Label("lblMessage");
    // Letting Qt handle events here is what lets clicks, closes and repaints happen during a run.
    QCoreApplication::processEvents();
    if (OnPump)
      OnPump();
  }

  // A one-file session over `rows` generated records, loaded from its file.
  void LoadSession(int rows) {
    std::string json;
    json.reserve(static_cast<std::size_t>(rows) * 34);
    for (int i = 1; i <= rows; ++i)
      json += "{\"id\":" + std::to_string(i) + ",\"name\":\"n" + std::to_string(i) + "\"}\n";
    LoadSessionOver(json);
  }
  void LoadSessionOver(const std::string& json) {
    // The data file sits beside the session file, which names it by a relative path.
    test::WriteWholeFile(Dir.File("orders.json"), json);
    FSessionFile = Dir.File("orders.jif");
    test::WriteWholeFile(FSessionFile,
                         "[Load]\nConvertType=JsonToTable\nSourceType=Json\nDestType=Table\n"
                         "Columns=1|2\nSelectedColumnNames=id|name\nSourceFile=orders.json\n"
                         "DataItem=[]\nSublevel=1\nDestTable=ORDERS\n"
                         // As the program writes it: a run leaves these values as they are,
                         // so closing the page does not ask to save.
                         "DestFields=ID*integer**|NAME*varchar(40)**\n");
    TConvertApp& app = TConvertApp::GetConvertApp();
    // The agent refers to the current session, so it is dropped before that session is replaced.
    Agent.reset();
    Session = app.SessionObjectFactory().LoadSession(FSessionFile);
    Agent = std::make_unique<TConvertSessionSaveLoadAgent>(*Session, Mapper, app.SessionManager());
  }

  // The run page and its controller, wired as the wizard wires them.
  void MakePage() {
    Page = std::make_unique<TOutputDlg>();
    // Components are bound to the page before the controller's Init receives the package.
    Package.BindComponents(Page.get());
    Controller = std::make_unique<TConvertSessionExecuteController>();
    WirePage(Package);
  }
  void MakeFolderPage() {
    Page = std::make_unique<TOutputAllDlg>();
    FolderPackage.BindComponents(Page.get());
    Controller = std::make_unique<TNItemConvertSessionExecuteController>();
    WirePage(FolderPackage);
  }
  void WirePage(TPartUIPackage& package) {
    Controller->SetSession(Session.get());
    Controller->Init(&package);
    // Stop, Save Session, Close and View are routed to the controller, the agent and a counter.
    Page->SetOnStop([this] { Controller->Stop(); });
    Page->SetOnSaveSession([this] { return Agent->SaveNow(); });
    Page->SetOnCloseQuery([this] { return Agent->SaveIfChanged(); });
    Page->SetOnView([this] { ++ViewRequests; });
    // The page is shown because the tests check isVisible and the close behaviour.
    Page->resize(760, 540);
    Page->show();
  }

  // What the wizard does when the summary page's "Next" starts the run.
  bool RunFromThePage() {
    // RunStarted and RunFinished bracket Run as the wizard does. The timestamps taken around Run
    // give the pump delay and the time Stop took.
    Page->RunStarted();
    RunStartedAt = GetTickMs();
    const bool result = Controller->Run();
    RunReturned = GetTickMs();
    Page->RunFinished();
    return result;
  }

  std::string Label(const char* name) const {
    return Page->findChild<QLabel*>(name)->text().toStdString();
  }
  QPushButton* Button(const char* name) const { return Page->findChild<QPushButton*>(name); }
  std::vector<std::string> OutputLines() const {
    std::vector<std::string> lines;
    for (const QString& line :
         Page->findChild<QPlainTextEdit*>("memOutput")->toPlainText().split('\n'))
      lines.push_back(line.toStdString());
    return lines;
  }
  // Counts through a fresh connection, so only rows already written to the file are seen.
  std::int64_t TableRows() const {
    return std::stoll(test::Scalar(*OpenFile(FDatabase), "SELECT COUNT(*) FROM ORDERS"));
  }
  // The buttons' enabled states, in the order Back, Stop, Close, Save Session, View.
  std::string ButtonStates() const {
    // One character per button, for example "10110" when Stop and View are off.
    std::string states;
    for (const char* name : {"btnBack", "btnStop", "btnClose", "btnSaveSession", "btnView"})
      states += Button(name)->isEnabled() ? '1' : '0';
    return states;
  }

  test::ScopedUserHome Home;
  test::TempDir Dir;
  std::string FDatabase;
  std::string FSessionFile;
  std::unique_ptr<TUserInterfaceGuard> Hooks;
  std::unique_ptr<TConvertSession> Session;
  TNoPagesMapper Mapper;
  std::unique_ptr<TConvertSessionSaveLoadAgent> Agent;
  TConvertExecuteUIPackage Package;
  TNItemConvertExecuteUIPackage FolderPackage;
  std::unique_ptr<TConvertSessionExecuteController> Controller;
  std::unique_ptr<TOutputDlg> Page;
  // Set by a test to act on the page from inside a pump.
  std::function<void()> OnPump;
  std::string MidRunMessage;
  std::string Reported;
  std::vector<std::string> Messages;
  double LastPump = 0;
  double LongestPumpGap = 0;
  double RunReturned = 0;
  double RunStartedAt = 0;
  double FirstPumpAfter = 0;
  int Pumps = 0;
  int ViewRequests = 0;
};

TEST_F(RunPageTest, RunShowsProgressAndEndsWithTheSummaryLines) {
  LoadSession(20000);
  MakePage();
  // Before any run: Back, Close and Save Session are on.
  EXPECT_EQ(ButtonStates(), "10110");  // Stop and View wait for a run
  EXPECT_EQ(Button("btnClose")->toolTip(), "Close wizard and see import results");
  EXPECT_EQ(Button("btnSaveSession")->accessibleName(), "Save Session");

  ASSERT_TRUE(RunFromThePage()) << Reported;
  EXPECT_EQ(TableRows(), 20000);
  EXPECT_EQ(Reported, "");

  // Rows went in between pumps, and the message line counted them against the total.
  EXPECT_GT(Pumps, 0);
  EXPECT_NE(MidRunMessage.find(" records / 20000 records    Elapsed: "), std::string::npos)
      << MidRunMessage;
  // Informational output in gtest's own line style; it asserts nothing.
  std::printf("[          ] %d pumps, longest gap between two %.1f ms\n", Pumps, LongestPumpGap);

  const std::vector<std::string> lines = OutputLines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Converting...");
  EXPECT_EQ(lines[1], "Start Convert");
  // The summary is third from the end, ahead of the total-records line and "End Convert".
  const std::string& summary = lines[lines.size() - 3];
  EXPECT_EQ(summary.rfind("20000 records,    Elapsed: ", 0), 0u) << summary;
  EXPECT_TRUE(summary.ends_with(".    ")) << summary;
  EXPECT_NE(summary.find("ORDERS"), std::string::npos) << summary;
  EXPECT_EQ(lines[lines.size() - 2], "Total Convert Records: 20000");
  EXPECT_EQ(lines.back(), "End Convert");
  EXPECT_EQ(Label("lblMessage"), summary);
  EXPECT_EQ(Label("lblPercent"), "100 %");
  EXPECT_EQ(Label("lblNotify"), "");
  EXPECT_EQ(Page->findChild<QProgressBar*>("pbConvert")->value(), 20000);
  EXPECT_TRUE(Label("lblSpeed").ends_with(" records/s")) << Label("lblSpeed");
  EXPECT_FALSE(Button("btnOpenBadFile")->isVisible());
  // After the run, Stop is off and View is on.
  EXPECT_EQ(ButtonStates(), "10111");

  Button("btnView")->click();
  EXPECT_EQ(ViewRequests, 1);
}

TEST_F(RunPageTest, StopDuringAMillionRowImportEndsItAndTheCountsAgree) {
  LoadSession(1000000);
  MakePage();
  double clicked = 0;
  std::string statesAfterStop;
  bool closedTooSoon = false;
  OnPump = [&] {
    const int position = Page->findChild<QProgressBar*>("pbConvert")->value();
    // The window's own close button while rows go in changes nothing.
    if (position >= 10000 && position < 20000)
      Page->close();
    closedTooSoon |= !Page->isVisible();
    // The user presses "Stop" once the bar has passed 20,000 rows, then "Close" at once.
    if (clicked == 0 && position >= 20000) {
      clicked = GetTickMs();
      Button("btnStop")->click();
      statesAfterStop = ButtonStates();
      Button("btnClose")->click();
      closedTooSoon |= !Page->isVisible();
    }
  };
  ASSERT_TRUE(RunFromThePage()) << Reported;
  ASSERT_GT(clicked, 0);
  std::printf(
      "[          ] Stop took %.1f ms from the click to the end of the run; the first "
      "pump came %.1f ms after the start, the longest gap between two was %.1f ms\n",
      RunReturned - clicked, FirstPumpAfter, LongestPumpGap);

  // Back stays off until the run has returned; Close is offered at once, and closes the
  // page only once the run has returned.
  EXPECT_EQ(statesAfterStop, "00100");
  EXPECT_EQ(ButtonStates(), "10111");
  EXPECT_FALSE(closedTooSoon);
  EXPECT_TRUE(Page->isVisible());
  // The Close pressed mid-run takes effect once events are handled after the run has returned.
  QCoreApplication::processEvents();
  EXPECT_FALSE(Page->isVisible());
  EXPECT_EQ(QApplication::applicationDisplayName(), "LumbrixConvert Stop");

  const std::int64_t committed = TableRows();
  EXPECT_GE(committed, 20000);
  EXPECT_LT(committed, 1000000);
  // The table holds exactly the rows the executor counted, strictly between the stop point and the
  // full million.
  EXPECT_EQ(committed, Controller->Executor().TotalRows());
  const std::vector<std::string> lines = OutputLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Stopped"), lines.end());
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "Total Convert Records: " + std::to_string(committed)),
      lines.end());
  // The run reports "Stopped" exactly once.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Stopped"), 1);

  // The next run is not a stopped one.
  test::Exec(*OpenFile(FDatabase), "DELETE FROM ORDERS");
  OnPump = nullptr;
  LoadSession(10);
  // LoadSession replaced the session, so the controller is pointed at the new one. The page is
  // shown again because Close hid it.
  Controller->SetSession(Session.get());
  Page->show();
  ASSERT_TRUE(RunFromThePage());
  EXPECT_EQ(TableRows(), 10);
  EXPECT_NE(QApplication::applicationDisplayName(), "LumbrixConvert Stop");
}

TEST_F(RunPageTest, ALostConnectionThatCannotBeReopenedLeavesThePageReadyForAnotherTry) {
  LoadSession(5);
  MakePage();
  TDBConnection& connection =
      TDBConvertApp::GetDBConvertApp().DestDBFactory()->GetLogon().GetConnection();
  connection.Disconnect();
  // The database now lies in a folder that does not exist, so reconnecting fails and one message
  // box appears.
  connection.SetDatabase(Dir.File("gone/shop.db"));
  std::string shown;
  {
    TModalDriver user({[&shown](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      shown = box->text().toStdString();
      box->close();
    }});
    EXPECT_FALSE(RunFromThePage());
    // Zero remaining means the single expected modal was shown and handled.
    EXPECT_EQ(user.Remaining(), 0u);
  }
  EXPECT_FALSE(shown.empty());
  // Splitting an empty memo yields one empty line.
  EXPECT_EQ(OutputLines(), std::vector<std::string>{""});  // the run never started
  EXPECT_EQ(ButtonStates(), "10111");

  // With the path restored, the same page runs again successfully.
  connection.SetDatabase(FDatabase);
  ASSERT_TRUE(RunFromThePage());
  EXPECT_EQ(TableRows(), 5);
}

TEST_F(RunPageTest, FolderRunCountsFilesOnTheBatchDisplay) {
  test::WriteFileCreatingFolders(Dir.File("in/a.json"), test::IdNameJsonLines(1, 2));
  // This file cannot be parsed, so the batch reports it as failed while a.json and c.json import 2
  // + 3 = 5 rows.
  test::WriteFileCreatingFolders(Dir.File("in/b.json"), "this is not JSON at all");
  test::WriteFileCreatingFolders(Dir.File("in/c.json"), test::IdNameJsonLines(3, 5));
  FSessionFile = Dir.File("set.jin");
  Agent.reset();
  test::WriteWholeFile(FSessionFile,
                       "[Load]\nConvertType=JsonSetToTable\nSourceType=JsonSet\nDestType=Table\n"
                       "DataFolder=in\nFilter=*.json\nDataItem=[]\nSublevel=1\n"
                       "DestTable=ORDERS\nDestFields=ID**|NAME**\n");
  Session = TConvertApp::GetConvertApp().SessionObjectFactory().LoadSession(FSessionFile);
  MakeFolderPage();
  // Without the grid, per-file progress goes to the batch bar and labels checked below.
  EXPECT_FALSE(FolderPackage.UsesGrid());
  ASSERT_TRUE(RunFromThePage());
  EXPECT_EQ(TableRows(), 5);
  const std::vector<std::string> lines = OutputLines();
  // The batch report ends with these six lines, the last listing the failed file's full path.
  const std::vector<std::string> tail(lines.end() - 6, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Total 3 files", "Converted 3 files",
                                            "Succeeded 2 files", "Failed (partly) 1 files",
                                            "Failed (partly) files:", Dir.File("in/b.json")}));
  EXPECT_EQ(Page->findChild<QProgressBar*>("pbBatch")->maximum(), 3);
  EXPECT_EQ(Page->findChild<QProgressBar*>("pbBatch")->value(), 2);
  EXPECT_EQ(Label("lblBatchPercent"), "67 %");
  EXPECT_EQ(Label("lblBatchMessage").rfind("2 files / 3 files    Elapsed: ", 0), 0u);
  EXPECT_EQ(Label("lblBatchNotify"), "Total Records: 5");
}

TEST_F(RunPageTest, BadRowsOfferTheBadFile) {
  // A second record with an earlier one's key fails on the table's primary key.
  LoadSessionOver(test::IdNameJsonLines(1, 3) + test::IdNameJsonLines(2, 2));
  MakePage();
  ASSERT_TRUE(RunFromThePage());
  EXPECT_EQ(TableRows(), 3);
  EXPECT_NE(Label("lblNotify").find("Error, please see log."), std::string::npos)
      << Label("lblNotify");
  ASSERT_TRUE(Button("btnOpenBadFile")->isVisible());
  QString opened;
  // The opener is replaced so that the click only records the path; it is reset afterwards.
  TConvertSessionExecuteController::SetFileOpener([&opened](const QString& f) { opened = f; });
  Button("btnOpenBadFile")->click();
  TConvertSessionExecuteController::SetFileOpener(nullptr);
  // The bad file sits beside the source file as its name plus "_bad.txt" and holds the rejected
  // record.
  EXPECT_EQ(opened.toStdString(), Dir.File("orders_bad.txt"));
  EXPECT_NE(test::ReadWholeFile(Dir.File("orders_bad.txt")).find("\"n2\""), std::string::npos);
}

TEST_F(RunPageTest, SaveSessionMakesABatchFileWhoseScriptImportsTheSameRows) {
  LoadSession(25);
  MakePage();
  ASSERT_TRUE(RunFromThePage());
  const std::vector<std::string> wizardRows = test::SqliteOrderRows(FDatabase);
  ASSERT_EQ(wizardRows.size(), 25u);

  // The script and log names follow the session file's name: "orders copy.jif" gives "orders
  // copy.sh" and "orders copy.log".
  const std::string saved = Dir.File("saved/orders copy.jif");
  fs::create_directories(Dir.File("saved"));
  {
    // The two modals are handled in order: first the save dialog, then the batch-file dialog it
    // opens.
    TModalDriver user({
        [&saved](QWidget* dialog) {  // "Save Session"
          dialog->findChild<QLineEdit*>("edtFileName")->setText(QString::fromStdString(saved));
          dialog->findChild<QPushButton*>("btnSaveAndMakeBatch")->click();
        },
        [](QWidget* dialog) {  // "Create Batch File" with the names it proposes
          EXPECT_EQ(dialog->windowTitle(), "Create Batch File");
          dialog->findChild<QPushButton*>("btnOK")->click();
        },
    });
    Button("btnSaveSession")->click();
    EXPECT_EQ(user.Remaining(), 0u);
  }
  const std::string script = Dir.File("saved/orders copy.sh");
  ASSERT_TRUE(fs::exists(saved));
  ASSERT_TRUE(fs::exists(script)) << (Messages.empty() ? "" : Messages.back());
  // The saved session records the destination database type.
  EXPECT_EQ(TIniFile(saved).ReadString("TargetDB", "DBType", ""), "Sqlite");

  // The script, started from elsewhere, imports the same rows into the emptied table.
  test::Exec(*OpenFile(FDatabase), "DELETE FROM ORDERS");
  // The script runs under /bin/sh from the user home and must exit 0; on failure its log is
  // printed.
  EXPECT_EQ(test::RunProgram("/bin/sh", {script}, Home.Path().string()), 0)
      << test::ReadWholeFile(Dir.File("saved/orders copy.log"));
  // The script's rows must equal the wizard's rows exactly.
  EXPECT_EQ(test::SqliteOrderRows(FDatabase), wizardRows);

  // Saved and unchanged: Close closes without a question.
  Button("btnClose")->click();
  EXPECT_FALSE(Page->isVisible());
}

TEST_F(RunPageTest, CloseAsksToSaveAChangedSession) {
  LoadSession(2);
  MakePage();
  // Changing an option makes the session differ from its file, so Close has to ask.
  Session->MiscOptions().ErrorsToAllow = 7;
  std::string question;
  {
    TModalDriver user({[&question](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      question = box->text().toStdString();
      // Answering No closes the page without saving.
      box->button(QMessageBox::No)->click();
    }});
    Button("btnClose")->click();
    EXPECT_EQ(user.Remaining(), 0u);
  }
  // The question ends with CRLF and the session file's path.
  EXPECT_EQ(question, "Save changed session now?\r\n" + FSessionFile);
  EXPECT_FALSE(Page->isVisible());
}

}  // namespace
}  // namespace lumbrix::ui

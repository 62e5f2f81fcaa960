// lumbrix-test-labels: gui sqlite
// lumbrix-test-libs: lumbrix_ui
// The logon dialogs as the core finds them by name: the DB2 fields, defaults, protocol switch
// and validation; the recent servers; a real SQLite logon with its create-if-missing
// question; and the switch to another database kind from within the dialog.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Startup.h"
#include "app/UserInterface.h"
#include "db/access/DBConnection.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DB2DBLogonOption.h"
#include "db/logon/DBLogon.h"
#include "db/logon/SqliteDBLogonOption.h"
#include "support/QtTestApp.h"
#include "support/TestSupport.h"
#include "ui/logon/ConfigCliDlg.h"
#include "ui/logon/DB2LogonForm.h"
#include "ui/logon/LogonForms.h"
#include "ui/logon/SqliteLogonForm.h"

namespace lumbrix::ui {
namespace {

// Registers only the logon window classes, so the core can make the logon dialogs by kind.
TUserInterfaceHooks LogonHooks() {
  TUserInterfaceHooks hooks;
  AppendLogonWindowClasses(hooks.WindowClasses);
  return hooks;
}

class LogonFormsTest : public ::testing::Test {
 protected:
  void SetUp() override { RunUnitStartup(); }

  // The kind's logon object with its dialog made by the core, its messages recorded and its
  // questions answered with Answer.
  template <class TForm>
  TForm& Open(TDBLogon& logon) {
    // The dialog is null without a user interface or of another class for another kind; throwing
    // gives a clear failure instead of a null dereference.
    auto* form = dynamic_cast<TForm*>(logon.GetLogonForm());
    if (!form)
      throw std::runtime_error("no logon dialog of the expected class");
    // Sinks replace message boxes; Answer is read when a question comes, so a test may change it
    // between Connect calls.
    form->SetMessageSink([this](const QString& text) { Messages.push_back(text.toStdString()); });
    form->SetErrorSink([this](const QString& text) { Errors.push_back(text.toStdString()); });
    form->SetQuestionSink([this](const QString& text) {
      Questions.push_back(text.toStdString());
      return Answer;
    });
    form->SetConnection(&logon.GetConnection());
    form->SetUseMode(fumSingleLogon);
    return *form;
  }

  template <class T>
  static T& Child(TLogonFormBase& form, const char* name) {
    // Looks controls up by object name and throws if absent, so callers can chain calls on the
    // reference.
    auto* child = form.Dialog().findChild<T*>(name);
    if (!child)
      throw std::runtime_error(std::string("no control ") + name);
    return *child;
  }

  // Sets a DB2 entry in the recent servers as a successful logon leaves it.
  static void StoreDB2Server(const std::string& user, const std::string& database,
                             const std::string& protocol) {
    TDB2DBLogonOption option;
    option.SetUsername(user);
    option.FDatabase = database;
    option.FProtocol = protocol;
    option.FHostname = "db.example";
    option.FPort = "50001";
    option.SetUseUnicode("False");
    // The caption "user@database" is the entry shown in the recent box; SetLastServer marks it as
    // the last, so the server stored later is preselected.
    const std::string caption = user + "@" + database;
    option.SaveToRegistry(caption);
    option.SetLastServer(caption, "");
  }

  test::ScopedUserHome Home;
  // Declared after Home, so the hooks are installed with the test's home in place and removed
  // before that home goes away.
  TUserInterfaceGuard Guard{LogonHooks()};
  std::vector<std::string> Messages;
  std::vector<std::string> Errors;
  std::vector<std::string> Questions;
  // Questions are refused unless a test sets Answer.
  bool Answer = false;
};

TEST_F(LogonFormsTest, CoreMakesTheDialogOfEachKindByNameWithoutBuildingWidgets) {
  // Comparing the widget count before and after shows that making the dialog objects builds no
  // widgets.
  const qsizetype widgetsBefore = QApplication::allWidgets().size();
  TDBLogon db2("DB2");
  TDBLogon sqlite("Sqlite");
  EXPECT_NE(dynamic_cast<TDB2LogonForm*>(db2.GetLogonForm()), nullptr);
  EXPECT_NE(dynamic_cast<TSqliteLogonForm*>(sqlite.GetLogonForm()), nullptr);
  // Made with the logon object, which may be before the Qt application or without a display.
  EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);

  // A logon object made after the user interface is removed gets no dialog at all.
  RemoveUserInterface();
  TDBLogon withoutInterface("DB2");
  EXPECT_EQ(withoutInterface.GetLogonForm(), nullptr);
}

TEST_F(LogonFormsTest, DB2DialogStartsWithTheDesignedDefaultsAndNamedControls) {
  TDBLogon logon("DB2");
  TDB2LogonForm& form = Open<TDB2LogonForm>(logon);
  EXPECT_EQ(form.Dialog().windowTitle(), "Logon - Lumbrix");
  EXPECT_EQ(Child<QComboBox>(form, "edtServer").currentText(), "sample");
  EXPECT_TRUE(Child<QRadioButton>(form, "rbProtocolTCPIP").isChecked());
  EXPECT_EQ(Child<QLineEdit>(form, "edtHostname").text(), "127.0.0.1");
  EXPECT_EQ(Child<QLineEdit>(form, "edtPort").text(), "50000");
  EXPECT_TRUE(Child<QCheckBox>(form, "chkUseUnicode").isChecked());
  EXPECT_FALSE(Child<QCheckBox>(form, "chkSavePassword").isChecked());
  EXPECT_EQ(Child<QLineEdit>(form, "edtPassword").echoMode(), QLineEdit::Password);
  EXPECT_EQ(Child<QComboBox>(form, "cbbRecentDatabases").count(), 0);
  EXPECT_EQ(form.StatusText(), "Not Connected.");
  EXPECT_EQ(Child<QComboBox>(form, "cbbDBKind").currentText(), "DB2");
  auto& connect = Child<QPushButton>(form, "btnConnect");
  EXPECT_EQ(connect.text(), "Connect");
  EXPECT_TRUE(connect.isDefault());
  // Screen readers find each control by its caption.
  for (const auto& [name, caption] : std::vector<std::pair<const char*, const char*>>{
           {"edtUsername", "Username"},
           {"edtPassword", "Password"},
           {"chkSavePassword", "Save Password"},
           {"edtServer", "Database"},
           {"edtHostname", "Hostname"},
           {"edtPort", "Port"},
           {"cbbRecentDatabases", "Recent Databases"},
           {"btnConnect", "Connect"},
           {"JvLinkLabel1", "Configure DB2 CLI Driver"},
           {"chkUseSSH", "Use SSH Tunnel"},
           {"edtSSHHost", "SSH Host"}}) {
    EXPECT_EQ(Child<QWidget>(form, name).accessibleName().toStdString(), caption) << name;
  }
}

TEST_F(LogonFormsTest, StandardProtocolHidesHostAndPortAndNoLongerAsksForThem) {
  TDBLogon logon("DB2");
  TDB2LogonForm& form = Open<TDB2LogonForm>(logon);
  auto& hostname = Child<QLineEdit>(form, "edtHostname");
  auto& port = Child<QLineEdit>(form, "edtPort");
  // Clicked rather than checked directly, so the form's own handler hides host and port.
  Child<QRadioButton>(form, "rbProtocolStandard").click();
  EXPECT_TRUE(hostname.isHidden());
  EXPECT_TRUE(port.isHidden());
  hostname.clear();
  port.clear();
  Child<QComboBox>(form, "edtServer").setCurrentText("SAMPLE");
  Child<QLineEdit>(form, "edtUsername").setText("db2inst1");
  // Host and port are empty, yet the refusal is about the password, so the standard protocol skips
  // both checks.
  EXPECT_FALSE(form.Connect());
  EXPECT_EQ(Messages, std::vector<std::string>{"Please input edtPassword."});

  Child<QRadioButton>(form, "rbProtocolTCPIP").click();
  EXPECT_FALSE(hostname.isHidden());
  EXPECT_FALSE(port.isHidden());
}

TEST_F(LogonFormsTest, DB2InputIsRefusedInOrderWithItsMessageAndFocus) {
  struct TCase {
    const char* Protocol;
    const char* Hostname;
    const char* Port;
    const char* Database;
    const char* Username;
    const char* Password;
    const char* Message;
    const char* Focused;
  };
  // The cases follow the order of the checks: each fills every field checked earlier, so exactly
  // the expected message comes; the Standard case leaves host and port empty and still reaches the
  // database check.
  const TCase cases[] = {
      {"TCPIP", "", "", "", "", "", "Please input Hostname.", "edtHostname"},
      {"TCPIP", "h", "", "", "", "", "Please input Port.", "edtPort"},
      {"TCPIP", "h", "1", "", "u", "p", "Please input Database.", "edtServer"},
      {"Standard", "", "", "", "u", "p", "Please input Database.", "edtServer"},
      {"TCPIP", "h", "1", "db", "", "p", "Please input Username.", "edtUsername"},
      {"TCPIP", "h", "1", "db", "u", "", "Please input edtPassword.", "edtPassword"},
  };
  for (const TCase& c : cases) {
    TDBLogon logon("DB2");
    TDB2LogonForm& form = Open<TDB2LogonForm>(logon);
    // Shown so the focus the refusal gives to a control lands in a visible window.
    form.Dialog().show();
    Child<QRadioButton>(
        form, c.Protocol == std::string("TCPIP") ? "rbProtocolTCPIP" : "rbProtocolStandard")
        .click();
    Child<QLineEdit>(form, "edtHostname").setText(c.Hostname);
    Child<QLineEdit>(form, "edtPort").setText(c.Port);
    Child<QComboBox>(form, "edtServer").setCurrentText(c.Database);
    Child<QLineEdit>(form, "edtUsername").setText(c.Username);
    Child<QLineEdit>(form, "edtPassword").setText(c.Password);
    // The fixture's lists live across all cases, so each case clears them first.
    Messages.clear();
    EXPECT_FALSE(form.Connect()) << c.Message;
    EXPECT_EQ(Messages, std::vector<std::string>{c.Message});
    ASSERT_NE(form.Dialog().focusWidget(), nullptr) << c.Message;
    EXPECT_EQ(form.Dialog().focusWidget()->objectName().toStdString(), c.Focused);
    // Refused before any connect attempt.
    EXPECT_EQ(form.StatusText(), "Not Connected.");
    form.Dialog().hide();
  }
}

TEST_F(LogonFormsTest, FailedDB2ConnectShowsCannotConnectInRedAndKeepsTheDialogOpen) {
  TDBLogon logon("DB2");
  TDB2LogonForm& form = Open<TDB2LogonForm>(logon);
  form.Dialog().show();
  Child<QLineEdit>(form, "edtHostname").setText("127.0.0.1");
  // Nothing is expected to answer on this port, so the connect attempt fails.
  Child<QLineEdit>(form, "edtPort").setText("1");
  Child<QComboBox>(form, "edtServer").setCurrentText("NOSUCHDB");
  Child<QLineEdit>(form, "edtUsername").setText("db2inst1");
  Child<QLineEdit>(form, "edtPassword").setText("secret");
  // The dialog closes only after a successful connect.
  form.ConnectAndClose();
  EXPECT_EQ(form.StatusText(), "Cannot Connect.");
  EXPECT_EQ(form.StatusColor(), QColor(Qt::red));
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_FALSE(Errors[0].empty());
  EXPECT_TRUE(form.Dialog().isVisible());
  // The busy cursor set during the attempt is restored even after the failure.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(logon.IsConnected());
  // Nothing joins the recent servers without a logon.
  EXPECT_TRUE(logon.GetLogonOption().GetRecentServers().empty());
}

TEST_F(LogonFormsTest, DB2DialogPreselectsTheLastServerAndLoadsAnotherWhenChosen) {
  StoreDB2Server("alice", "ONE", "TCPIP");
  StoreDB2Server("bob", "TWO", "Standard");
  TDBLogon logon("DB2");
  TDB2LogonForm& form = Open<TDB2LogonForm>(logon);
  auto& recent = Child<QComboBox>(form, "cbbRecentDatabases");
  ASSERT_EQ(recent.count(), 2);
  EXPECT_EQ(recent.currentText(), "bob@TWO");
  EXPECT_EQ(Child<QLineEdit>(form, "edtUsername").text(), "bob");
  EXPECT_EQ(Child<QComboBox>(form, "edtServer").currentText(), "TWO");
  EXPECT_TRUE(Child<QRadioButton>(form, "rbProtocolStandard").isChecked());
  EXPECT_TRUE(Child<QLineEdit>(form, "edtHostname").isHidden());
  EXPECT_FALSE(Child<QCheckBox>(form, "chkUseUnicode").isChecked());

  // setCurrentIndex alone does not emit activated, which stands for a user's choice, so the test
  // emits it to make the form load the chosen server.
  recent.setCurrentIndex(recent.findText("alice@ONE"));
  emit recent.activated(recent.currentIndex());
  EXPECT_EQ(Child<QLineEdit>(form, "edtUsername").text(), "alice");
  EXPECT_TRUE(Child<QRadioButton>(form, "rbProtocolTCPIP").isChecked());
  EXPECT_EQ(Child<QLineEdit>(form, "edtHostname").text(), "db.example");
  EXPECT_EQ(Child<QLineEdit>(form, "edtPort").text(), "50001");
}

// How the writer sends records in arrays: shown from the stored logon, refused by the spin
// box beyond the commit interval, and given back as the option's values, the defaults as none.
TEST_F(LogonFormsTest, DB2DialogCarriesTheArrayOptions) {
  TDB2DBLogonOption stored;
  stored.SetUsername("carol");
  stored.FDatabase = "THREE";
  stored.FProtocol = "Standard";
  // Array options are stored as text; the stored "columns" is shown as "Columns".
  stored.FArraySize = "250";
  stored.FArrayMode = "columns";
  stored.SaveToRegistry("carol@THREE");
  stored.SetLastServer("carol@THREE", "");

  TDBLogon logon("DB2");
  TDB2LogonForm& form = Open<TDB2LogonForm>(logon);
  auto& size = Child<QSpinBox>(form, "edtArraySize");
  auto& mode = Child<QComboBox>(form, "cbbArrayMode");
  EXPECT_EQ(size.accessibleName(), "Array Size");
  EXPECT_EQ(mode.accessibleName(), "Array Mode");
  EXPECT_EQ(size.value(), 250);
  EXPECT_EQ(mode.currentText(), "Columns");

  size.setValue(5000);
  // The spin box's maximum of 1000 clamps the larger value.
  EXPECT_EQ(size.value(), 1000);
  mode.setCurrentText("Rows");
  Child<QLineEdit>(form, "edtPassword").setText("secret");
  // The result is ignored: the form copies its values into the logon option before the attempt.
  form.Connect();  // no such database: the values are taken before the attempt
  auto& option = dynamic_cast<TDB2DBLogonOption&>(logon.GetLogonOption());
  EXPECT_EQ(option.FArraySize, "1000");
  EXPECT_EQ(option.FArrayMode, "Rows");

  size.setValue(0);
  // Zero shows the special text "Commit interval" and, like the "Auto" mode, is given back as an
  // empty value.
  EXPECT_EQ(size.text(), "Commit interval");
  mode.setCurrentText("Auto");
  form.Connect();
  EXPECT_EQ(option.FArraySize, "");
  EXPECT_EQ(option.FArrayMode, "");
}

TEST_F(LogonFormsTest, SqliteLogonOpensAnExistingFileAndOffersItNextTime) {
  test::TempDir dir;
  const std::string file = dir.File("shop.db");
  {
    // The seeding connection has its own block, so it is closed before the dialog opens the file
    // it created.
    TDBConnection seed;
    seed.SetProviderName("SQLite");
    seed.SetDatabase(file);
    seed.Connect();
  }
  ASSERT_TRUE(std::filesystem::exists(file));
  {
    TDBLogon logon("Sqlite");
    TSqliteLogonForm& form = Open<TSqliteLogonForm>(logon);
    form.Dialog().show();
    Child<QLineEdit>(form, "edtDatabase").setText(QString::fromStdString(file));
    // The file exists, so no create question comes; success closes the dialog as accepted.
    form.ConnectAndClose();
    EXPECT_TRUE(logon.IsConnected());
    EXPECT_TRUE(Questions.empty());
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(form.StatusText(), "Connected.");
    EXPECT_EQ(form.StatusColor(), QColor(0, 0x80, 0));
    EXPECT_FALSE(form.Dialog().isVisible());
    EXPECT_EQ(form.Dialog().result(), QDialog::Accepted);
  }
  // A new logon object reads the recent list from the test's home, where the successful logon
  // above saved it.
  TDBLogon next("Sqlite");
  TSqliteLogonForm& form = Open<TSqliteLogonForm>(next);
  EXPECT_EQ(Child<QComboBox>(form, "cbbRecentDatabases").currentText().toStdString(), file);
  EXPECT_EQ(Child<QLineEdit>(form, "edtDatabase").text().toStdString(), file);
}

TEST_F(LogonFormsTest, MissingSqliteFileIsCreatedOnlyWhenTheUserAgrees) {
  test::TempDir dir;
  const std::string file = dir.File("new.db");
  TDBLogon logon("Sqlite");
  TSqliteLogonForm& form = Open<TSqliteLogonForm>(logon);
  auto& database = Child<QLineEdit>(form, "edtDatabase");

  database.setText(QString::fromStdString(file));
  Answer = false;
  EXPECT_FALSE(form.Connect());
  ASSERT_EQ(Questions.size(), 1u);
  // The question is the one CreateQuestion builds for the same path.
  EXPECT_EQ(Questions[0],
            TSqliteLogonForm::CreateQuestion(QString::fromStdString(file)).toStdString());
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(logon.IsConnected());
  EXPECT_EQ(form.StatusText(), "Not Connected.");

  Answer = true;
  EXPECT_TRUE(form.Connect());
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(logon.IsConnected());

  Messages.clear();
  database.clear();
  // An empty path and a path in a missing folder are both refused before any connect, and the
  // missing folder is not created.
  EXPECT_FALSE(form.Connect());
  database.setText(QString::fromStdString(dir.File("no-folder/x.db")));
  EXPECT_FALSE(form.Connect());
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[0], "Please choose/enter Database File.");
  EXPECT_NE(Messages[1].find("does not exist"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("no-folder")));
}

TEST_F(LogonFormsTest, CliDriverDialogRefusesAnEmptyFolderAndStoresAGivenOne) {
  TConfigCliDlg dialog;
  std::vector<std::string> messages;
  dialog.SetMessageSink([&](const QString& text) { messages.push_back(text.toStdString()); });
  dialog.show();
  dialog.FolderEdit().setText("   ");
  // Blank input is refused and the dialog stays open; a given folder is stored with its
  // surrounding spaces trimmed.
  dialog.OkClicked();
  EXPECT_EQ(messages, std::vector<std::string>{"Please enter DB2 CLI driver folder."});
  EXPECT_TRUE(dialog.isVisible());
  dialog.FolderEdit().setText(" /opt/ibm/clidriver ");
  dialog.OkClicked();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(TDB2DBLogonOption::GetCLIDriverFolder(), "/opt/ibm/clidriver");
}

// Acts on the modal dialog that is up next, once it shows.
void WhenModalShows(std::function<void(QDialog&)> action) {
  // Parented to the application, so it is freed at exit even if no dialog ever shows; it polls
  // every 10 ms until one does.
  auto* timer = new QTimer(QApplication::instance());
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      // deleteLater only defers deletion, so the timer is still alive for stop and while action
      // runs.
      timer->deleteLater();
      timer->stop();
      action(*dialog);
    }
  });
  timer->start(10);
}

class LogonKindSwitchTest : public LogonFormsTest {
 protected:
  void SetUp() override {
    LogonFormsTest::SetUp();
    // The app needs a command line before it is created; TearDown frees it so each test starts
    // with a new one.
    const char* argv[] = {"/usr/bin/lumbrix"};
    TApp::SetCommandLine(1, argv);
    ASSERT_NE(TLumbrix::CreateApp(), nullptr);
  }
  void TearDown() override { TApp::FreeApp(); }
};

TEST_F(LogonKindSwitchTest, ChoosingAnotherKindMakesItTheDestinationAndShowsItsDialog) {
  test::TempDir dir;
  const std::string file = dir.File("dest.db");
  TDBConvertApp& app = TDBConvertApp::GetDBConvertApp();
  // The destination kind starts as DB2.
  ASSERT_EQ(app.DestDBType(), "DB2");
  WhenModalShows([&](QDialog& dialog) {
    auto* kind = dialog.findChild<QComboBox*>("cbbDBKind");
    kind->setCurrentText("Sqlite");
    // Choosing Sqlite as a user would makes it the destination and replaces the DB2 dialog with
    // the Sqlite one; the inner action is registered now and runs once that dialog is modal.
    emit kind->activated(kind->currentIndex());
    WhenModalShows([&](QDialog& sqliteDialog) {
      EXPECT_EQ(sqliteDialog.findChild<QComboBox*>("cbbDBKind")->currentText(), "Sqlite");
      // The destination factory is now the Sqlite one, and its dialog is told to agree to creating
      // the missing file.
      auto& form = dynamic_cast<TSqliteLogonForm&>(*app.DestDBFactory()->GetLogon().GetLogonForm());
      form.SetQuestionSink([](const QString&) { return true; });
      sqliteDialog.findChild<QLineEdit*>("edtDatabase")->setText(QString::fromStdString(file));
      sqliteDialog.findChild<QPushButton*>("btnConnect")->click();
    });
  });
  // Runs the modal loops in which both queued actions fire; it returns true after the Sqlite
  // connect succeeds.
  EXPECT_TRUE(LogonDestViaDialog(app));
  EXPECT_EQ(app.DestDBType(), "Sqlite");
  EXPECT_TRUE(app.DestDBFactory()->GetLogon().IsConnected());
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(LogonKindSwitchTest, ClosingTheDialogKeepsTheKindAndLogsNothingOn) {
  TDBConvertApp& app = TDBConvertApp::GetDBConvertApp();
  // Rejecting the first dialog ends the logon without a connection, and the destination kind stays
  // unchanged.
  WhenModalShows([](QDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(LogonDestViaDialog(app));
  EXPECT_EQ(app.DestDBType(), "DB2");
}

}  // namespace
}  // namespace lumbrix::ui

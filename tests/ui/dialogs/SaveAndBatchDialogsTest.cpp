// lumbrix-test-labels: gui sqlite
// lumbrix-test-libs: lumbrix_ui
// The "Save Session" and "Create Batch File" dialogs as a user meets them: the named
// controls, the choices, the refusals that keep the dialog open, and a batch file that runs
// its session with the real program into a real SQLite database.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <string>
#include <vector>

#include "app/BatchOptions.h"
#include "base/IniFile.h"
#include "db/logon/DB2DBLogonOption.h"
#include "db/logon/SqliteDBLogonOption.h"
#include "support/ModalDriver.h"
#include "support/ProgramRun.h"
#include "support/QtTestApp.h"
#include "support/TestSupport.h"
#include "ui/dialogs/LogonBatchFileCreateDlg.h"
#include "ui/dialogs/SessionSaveDlg.h"

namespace lumbrix::ui {
namespace {

namespace fs = std::filesystem;
using test::TModalDriver;

// Looks up a descendant by object name and class, records a non-fatal failure naming the control
// when it is absent, and still returns the null pointer, so a test that goes on to dereference it
// relies on the control being there.
template <class T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << "no control " << name;
  return child;
}

// Checks the dialog from both sides: the caption, label and accessible names of a dialog built
// directly, then each closing button as seen through the static Ask entry point.
TEST(SessionSaveDlgTest, NamedControlsAndTheThreeChoices) {
  const TSessionSaveRequest request{"/tmp/a.jif", "1 To 1 Json Import Session (*.jif)|*.jif", "jif",
                                    "Save Session (From : a.json  To : ORDERS)"};
  {
    TSessionSaveDlg dialog(request);
    EXPECT_EQ(dialog.windowTitle(), "Save Session");
    EXPECT_EQ(Child<QWidget>(&dialog, "lblDescription")->property("text").toString(),
              "Save Session (From : a.json  To : ORDERS)");
    // Qt reads a single ampersand in button text as a mnemonic marker, so the caption needs "&&"
    // to show one "&", while the accessible name carries the plain "&".
    EXPECT_EQ(Child<QPushButton>(&dialog, "btnSaveAndMakeBatch")->text(),
              "Save && Make Batch File");
    EXPECT_EQ(Child<QPushButton>(&dialog, "btnSaveAndMakeBatch")->accessibleName(),
              "Save & Make Batch File");
    EXPECT_EQ(Child<QLineEdit>(&dialog, "edtFileName")->accessibleName(), "Session File");
    EXPECT_EQ(Child<QPushButton>(&dialog, "btnOK")->accessibleName(), "OK");
  }
  // Each case pairs a button's object name with the choice Ask should return and the file name it
  // should leave in its in/out argument.
  struct Case {
    const char* Button;
    TSessionSaveChoice Choice;
    std::string FileName;
  };
  // OK and "Save & Make Batch File" write the edited "my session" back, while Cancel leaves the
  // caller's "/tmp/a.jif" untouched even though the edit was changed.
  const Case cases[] = {
      {"btnOK", TSessionSaveChoice::Ok, "my session"},
      {"btnSaveAndMakeBatch", TSessionSaveChoice::SaveAndMakeBatchFile, "my session"},
      {"btnCancel", TSessionSaveChoice::Cancel, "/tmp/a.jif"},  // the name stays as it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Button);
    // The lambda plays the user once the modal dialog is up: it checks the prefilled name, types a
    // new one, then presses the button under test.
    TModalDriver user({[&c](QWidget* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>("edtFileName");
      EXPECT_EQ(edit->text(), "/tmp/a.jif");
      edit->setText("my session");
      dialog->findChild<QPushButton*>(c.Button)->click();
    }});
    std::string fileName = "/tmp/a.jif";
    // Ask gets no parent and the name by reference; the returned choice and the rewritten name are
    // checked together, and the driver is expected to have no actions left.
    EXPECT_EQ(TSessionSaveDlg::Ask(nullptr, request, fileName), c.Choice);
    EXPECT_EQ(fileName, c.FileName);
    EXPECT_EQ(user.Remaining(), 0u);
  }
}

// SetMessenger is static, so the fixture installs a recorder for every test and clears it in
// TearDown; without the reset a later dialog would call into a destroyed fixture.
class LogonBatchFileCreateDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TLogonBatchFileCreateDlg::SetMessenger(
        [this](QWidget*, const QString& text) { Messages.push_back(text.toStdString()); });
  }
  void TearDown() override { TLogonBatchFileCreateDlg::SetMessenger({}); }

  // Dir holds the database, the session, the batch file and the logs of the end-to-end test; Home
  // supplies the working directory the batch file is started from.
  test::ScopedUserHome Home;
  test::TempDir Dir;
  std::vector<std::string> Messages;
};

// The log and batch file names are derived from the session path by swapping the extension, for
// example "/data/imports/orders.jif" gives "orders.log" and "orders.sh" in the same folder.
TEST_F(LogonBatchFileCreateDlgTest, PanelsShowTheLogonWithItsPasswordMasked) {
  TDB2DBLogonOption db2;
  db2.FDatabase = "SAMPLE";
  db2.SetUsername("db2inst1");
  db2.SetPassword("s3cret");
  // The first argument is null, and the test expects no "pnlSourceDB" panel, only the target logon
  // panel.
  TLogonBatchOptions options(nullptr, &db2);
  TLogonBatchFileCreateDlg dialog(options);
  dialog.SetSessionFile("/data/imports/orders.jif");
  EXPECT_EQ(dialog.windowTitle(), "Create Batch File");
  EXPECT_EQ(Child<QLineEdit>(&dialog, "edtLogFile")->text(), "/data/imports/orders.log");
  EXPECT_EQ(Child<QLineEdit>(&dialog, "edtBatchFile")->text(), "/data/imports/orders.sh");
  EXPECT_EQ(dialog.findChild<QWidget*>("pnlSourceDB"), nullptr);  // no source database
  const QString logon = Child<QPlainTextEdit>(&dialog, "pnlTargetDBLogon")->toPlainText();
  // The logon text shows the password as six asterisks and must not contain the real "s3cret"
  // anywhere.
  EXPECT_TRUE(logon.contains("password=\"******\"")) << logon.toStdString();
  EXPECT_FALSE(logon.contains("s3cret"));
  EXPECT_EQ(Child<QPushButton>(&dialog, "btnCreateAndSchedule")->accessibleName(),
            "Create & Schedule Task");
}

// Drives three clicks of OK (two refused, one accepted) and then runs the written script to show
// that it converts the session into the database.
TEST_F(LogonBatchFileCreateDlgTest, RefusalsKeepTheDialogOpenThenTheScriptRunsTheSession) {
  // A database with the target table, made by the program itself.
  test::WriteWholeFile(Dir.File("create.sql"),
                       "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, NAME VARCHAR(40));");
  // The program runs with Dir as its working directory, so the relative "demo.db" and "create.sql"
  // resolve inside Dir; a non-zero exit stops the test.
  ASSERT_EQ(test::RunProgram(LUMBRIX_EXE,
                             {"dbtype=Sqlite", "database=demo.db", "createdb=1",
                              "dest_sql=create.sql", "logfile=" + Dir.File("make.log")},
                             Dir.Path().string()),
            0);
  // Four records are written here; the same four are expected back as "1:n1" to "4:n4" in the
  // table.
  test::WriteWholeFile(Dir.File("orders.json"), test::IdNameJsonLines(1, 4));
  const std::string session = Dir.File("orders.jif");
  // An INI-style session with a [Load] section that names the JSON file relative to the session
  // and the ORDERS table as destination.
  test::WriteWholeFile(session,
                       "[Load]\nConvertType=JsonToTable\nSourceType=Json\nDestType=Table\n"
                       "SourceFile=orders.json\nDataItem=[]\nSublevel=1\nDestTable=ORDERS\n"
                       "DestFields=ID**|NAME**\n");

  TSqliteDBLogonOption sqlite;
  TLogonBatchOptions options(nullptr, &sqlite);
  // Without this the batch file would start whatever ExeName holds by default.
  options.ExeName = LUMBRIX_EXE;  // this test program is not the one to run
  TLogonBatchFileCreateDlg dialog(options);
  dialog.SetSessionFile(session);
  auto* ok = Child<QPushButton>(&dialog, "btnOK");
  dialog.show();

  // The dialog is given the logon by pointer and reads it at click time: the first click is
  // refused for the empty database file, then the database is filled in and the batch name
  // cleared, so the second click is refused for the batch name alone.
  ok->click();  // the logon has no database file yet
  Child<QLineEdit>(&dialog, "edtBatchFile")->clear();
  sqlite.FDatabase = Dir.File("demo.db");
  ok->click();  // no batch file name
  EXPECT_EQ(Messages, (std::vector<std::string>{"Please choose/enter Database File.",
                                                "Please enter batch file name."}));
  // After both refusals the dialog must still be showing and no script written.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(fs::exists(Dir.File("orders.sh")));

  Messages.clear();
  Child<QLineEdit>(&dialog, "edtBatchFile")->setText(QString::fromStdString(Dir.File("orders.sh")));
  // The third click succeeds: the dialog hides with Accepted and reports once; rfind with position
  // 0 checks that the message begins with "File <path> Created.".
  ok->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].rfind("File " + Dir.File("orders.sh") + " Created.", 0), 0u);
  // Accepting also writes the logon into the session file, as a TargetDB section whose DBType is
  // "Sqlite".
  TIniFile ini(session);
  EXPECT_EQ(ini.ReadString("TargetDB", "DBType", ""), "Sqlite");

  // Started from elsewhere, as a scheduler would: the logon comes from the session file.
  EXPECT_EQ(test::RunProgram("/bin/sh", {Dir.File("orders.sh")}, Home.Path().string()), 0)
      << test::ReadWholeFile(Dir.File("orders.log"));
  // The rows prove that the script found the session, the logon and the database although it was
  // started from Home rather than Dir.
  EXPECT_EQ(test::SqliteOrderRows(Dir.File("demo.db")),
            (std::vector<std::string>{"1:n1", "2:n2", "3:n3", "4:n4"}));
  // The program's log for the run must report the four converted records.
  EXPECT_NE(test::ReadWholeFile(Dir.File("orders.log")).find("Total Convert Records: 4"),
            std::string::npos);
}

}  // namespace
}  // namespace lumbrix::ui

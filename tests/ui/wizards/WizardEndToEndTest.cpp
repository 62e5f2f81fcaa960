// lumbrix-test-labels: gui sqlite net
// lumbrix-test-libs: lumbrix_ui Qt6::Test
// The import wizards through all their pages, driven as a user drives them (clicks and typed
// values on the real widgets) against a real SQLite database: one file of one object per
// line, a folder of three files, the saved session run again by the program's command line,
// the session reopened from the start dialog's recent list, and arrays written into a child
// table named on the target page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Startup.h"
#include "app/UserInterface.h"
#include "base/StrUtils.h"
#include "db/access/DBConnection.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "session/ConvertSession.h"
#include "session/ConvertTypeOptions.h"
#include "session/MruList.h"
#include "session/SessionObjectFactory.h"
#include "support/DBTestSupport.h"
#include "support/HttpTestServer.h"
#include "support/ModalDriver.h"
#include "support/ProgramRun.h"
#include "support/QtTestApp.h"
#include "support/TestSupport.h"
#include "ui/framework/ConvertDlg.h"
#include "ui/framework/FileNameEdit.h"
#include "ui/framework/SourceUrlDlg.h"
#include "ui/framework/StepImage.h"
#include "ui/framework/SummaryDlg.h"
#include "ui/framework/WizardRegistry.h"
#include "ui/main/AppSettings.h"
#include "ui/main/InteractiveMode.h"
#include "ui/main/MainForm.h"
#include "ui/main/StartTaskDlg.h"
#include "ui/pages/FieldMapModel.h"
#include "ui/pages/PageMessage.h"
#include "ui/pages/SetTableDlg.h"
#include "ui/wizards/ConvertSessionViewConfiguration.h"
#include "ui/wizards/ConvertWizard.h"
#include "ui/wizards/NToOneWizard.h"
#include "ui/wizards/OneToOneWizard.h"
#include "ui/wizards/SessionUIFactory.h"
#include "ui/wizards/WizardEntry.h"

namespace lumbrix::ui {
namespace {

namespace fs = std::filesystem;
using test::TModalDriver;

// Opens a new connection to the SQLite file on each call. The caller owns it, and it is closed
// when the returned pointer goes.
std::unique_ptr<TDBConnection> OpenFile(const std::string& fileName) {
  auto connection = std::make_unique<TDBConnection>();
  connection->SetProviderName("SQLite");
  connection->SetDatabase(fileName);
  connection->Connect();
  return connection;
}

// Waits, serving events, until `done` holds or two seconds have passed.
bool WaitUntil(const std::function<bool()>& done) {
  // 200 waits of 10 ms make the two seconds. qWait serves events between checks, so labels updated
  // by queued work can change. The last check after the loop counts a condition met during the
  // final wait.
  for (int i = 0; i < 200 && !done(); ++i)
    QTest::qWait(10);
  return done();
}

void Click(QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  // Clicking a disabled button does nothing. Asserting first names the button, instead of failing
  // later on a page that did not change.
  ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
}

template <class T>
T* Find(QWidget* page, const char* name) {
  // A null page yields nullptr and a failure naming the control, so a missing page does not crash
  // the lookup itself.
  auto* control = page ? page->findChild<T*>(name) : nullptr;
  EXPECT_NE(control, nullptr) << name;
  return control;
}

QStringList OutputLines(QWidget* page) {
  // The run page's output split into lines. CheckSummaryAndRun compares only the last lines of it.
  return Find<QPlainTextEdit>(page, "memOutput")->toPlainText().split('\n');
}

class WizardEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The command line is set to the program path alone before the app is created. The target
    // database type is then switched to Sqlite and logged on to the test database through
    // command-line style parameters.
    RunUnitStartup();
    const char* argv[] = {"/usr/bin/lumbrix"};
    TApp::SetCommandLine(1, argv);
    ASSERT_NE(TLumbrix::CreateApp(), nullptr);
    FDatabase = FDir.File("shop.db");
    CreateOrders(FDatabase);
    TDBConvertApp& app = TDBConvertApp::GetDBConvertApp();
    app.ReplaceDestDBType("Sqlite");
    TNameValueList params;
    params.Add("database", FDatabase);
    ASSERT_TRUE(app.DestDBFactory()->GetLogon().LogonViaCmd(params));

    TUserInterfaceHooks hooks = DesktopHooks();
    // Reported errors build up in FReported, and CheckSummaryAndRun expects it to stay empty.
    // ProcessMessages serves Qt events so long work keeps the widgets updating.
    hooks.ExceptionReporter = [this](const std::string&, const std::string& errors) {
      FReported += errors;
    };
    hooks.ProcessMessages = [] { QCoreApplication::processEvents(); };
    FHooks = std::make_unique<TUserInterfaceGuard>(hooks);
    // Page messages are collected in FPageMessages, so tests can read why "Next" refused. The
    // previous shower is kept so TearDown can put it back.
    FPreviousShower = SetPageMessageShower(
        [this](QWidget*, const QString& message) { FPageMessages << message; });
    FFactory = std::make_unique<TSessionUIFactory>(*GlobalSessionObjectFactory(),
                                                   TWizardRegistry::Instance());
  }

  void TearDown() override {
    // Undone in reverse order of SetUp, and the app is freed last, after everything that was made
    // from it.
    SetPageMessageShower(std::move(FPreviousShower));
    FFactory.reset();
    FHooks.reset();
    QApplication::setApplicationDisplayName({});
    TApp::FreeApp();
  }

  // Each database gets the same ORDERS table, so rows written by the wizard and by the command
  // line can be compared.
  static void CreateOrders(const std::string& database) {
    test::Exec(*OpenFile(database),
               "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, NAME VARCHAR(40))");
  }

  // Starts from the convert type's options and overrides only the source store type: "File",
  // "Url", or empty for the folder wizard.
  static std::unique_ptr<TConvertTypeOptions> Kind(const char* convertType, const char* store) {
    auto options = TConvertTypeOptions::CreateFromConvertType(convertType);
    options->SourceStoreType = store;
    return options;
  }

  // Runs `execute` (which shows the wizard and returns when it has closed) while `script`
  // plays the user from inside the wizard's event loop. A script that stopped early (a
  // failed assertion) leaves the wizard open: it is closed then, so the test ends.
  void Drive(TConvertWizard& wizard, const std::function<void()>& execute,
             const std::function<void()>& script) {
    // Stays false if execute returns before its event loop ran the zero-delay timer. A fatal
    // assertion inside the script only returns from the script, so the flag is still set and the
    // open-wizard check below still runs.
    bool scripted = false;
    QTimer::singleShot(0, [&] {
      script();
      scripted = true;
      if (!wizard.Closed()) {
        ADD_FAILURE() << "the script left the wizard open";
        // Every page is force-closed so execute returns and the test can end.
        for (const auto& page : wizard.Pages())
          page->ForceClose();
      }
    });
    execute();
    EXPECT_TRUE(scripted);
  }

  // The target page: the ORDERS table, rows appended, then "Next".
  void ChooseOrdersAndGoOn(TConvertWizard& wizard) {
    TWizardDlg* target = wizard.CurrentPage();
    ASSERT_EQ(target, wizard.DestPage());
    EXPECT_EQ(target->windowTitle(), "Target");
    auto* table = Find<QComboBox>(target, "cbbDestTable");
    // MatchFixedString compares case-insensitively, and the check upper-cases the text, so the
    // table may be listed as Orders or orders.
    table->setCurrentIndex(table->findText("ORDERS", Qt::MatchFixedString));
    ASSERT_EQ(table->currentText().toUpper(), "ORDERS");
    auto* loadType = Find<QComboBox>(target, "cbbLoadType");
    loadType->setCurrentIndex(loadType->findText("Append"));
    Click(target->NextButton());
    // If "Next" refused, the page messages gathered so far are printed to show why.
    ASSERT_EQ(wizard.CurrentPage(), wizard.SummaryPage()) << FPageMessages.join("; ").toStdString();
  }

  // The summary: its description and the target line, then "Next" runs the import; the run
  // page ends with the closing lines.
  void CheckSummaryAndRun(TConvertWizard& wizard, const QString& source,
                          const QStringList& closingLines) {
    TWizardDlg* summary = wizard.SummaryPage();
    EXPECT_EQ(summary->windowTitle(), "Summary");
    // The summary memo must start with "From : ", name the source (a path, folder or address), and
    // contain "To : ".
    const QString text = Find<QPlainTextEdit>(summary, "memSummary")->toPlainText();
    EXPECT_TRUE(text.startsWith("From : ")) << text.toStdString();
    EXPECT_TRUE(text.contains(source)) << text.toStdString();
    EXPECT_TRUE(text.contains("To : ")) << text.toStdString();
    EXPECT_TRUE(Find<QLabel>(summary, "lblTargetAction")->text().contains("append to "));
    // "Next" on the summary runs the import. The checks that follow expect the run page to be
    // current with its output finished by the time the click returns.
    Click(summary->NextButton());
    TConvertDlg* run = wizard.ConvertPage();
    ASSERT_EQ(wizard.CurrentPage(), run);
    const QStringList lines = OutputLines(run);
    ASSERT_GE(lines.size(), closingLines.size());
    // mid takes the last closingLines.size() lines. For example, with two closing lines, the
    // output must end with "Total Convert Records: 25" and then "End Convert".
    EXPECT_EQ(lines.mid(lines.size() - closingLines.size()), closingLines)
        << lines.join("\n").toStdString();
    EXPECT_EQ(Find<QLabel>(run, "lblPercent")->text(), "100 %");
    EXPECT_EQ(FReported, "");
  }

  test::ScopedUserHome FHome;
  test::TempDir FDir;
  std::string FDatabase;
  std::string FReported;
  QStringList FPageMessages;
  // The shower in place before SetUp, kept so TearDown can restore it.
  TPageMessageShower FPreviousShower;
  std::unique_ptr<TUserInterfaceGuard> FHooks;
  std::unique_ptr<TSessionUIFactory> FFactory;
};

TEST_F(WizardEndToEndTest, OneFileThroughAllPagesSavedSessionRunsTheSameOnTheCommandLine) {
  const std::string source = FDir.File("orders.json");
  // Twenty-five records, one per line, for ids 1 to 25.
  test::WriteWholeFile(source, test::IdNameJsonLines(1, 25));
  const std::string sessionFile = FDir.File("orders.jif");
  auto wizard = T1To1Wizard::Create(*FFactory, *Kind("JsonToTable", "File"));
  // Four pages: source, target, summary and run.
  EXPECT_EQ(wizard->Pages().size(), 4u);

  // Declared outside the script so the driver waiting for the save dialog stays alive until the
  // dialog has appeared and been handled.
  std::unique_ptr<TModalDriver> saveDialog;
  Drive(
      *wizard, [&] { wizard->Execute(); },
      [&] {
        // Source: the file; its records are the whole file.
        TWizardDlg* page = wizard->CurrentPage();
        ASSERT_EQ(page, wizard->SourcePage());
        EXPECT_EQ(page->windowTitle(), "Source");
        EXPECT_TRUE(page->BackButton()->isHidden());
        Find<TFileNameEdit>(page, "edtDataFile")->SetFileName(QString::fromStdString(source));
        // The row count is shown after the file has been read. The test waits up to two seconds
        // for it, serving events while it waits.
        ASSERT_TRUE(WaitUntil([&] { return Find<QLabel>(page, "lblRows")->text() == "25 Rows"; }))
            << Find<QLabel>(page, "lblRows")->text().toStdString();
        Click(page->NextButton());
        ASSERT_NO_FATAL_FAILURE(ChooseOrdersAndGoOn(*wizard));
        // An error allowance of 7 is set before the run and saved with the session. When the
        // session is reopened later, it must show 7 again.
        Find<QSpinBox>(wizard->SummaryPage(), "edtErrorsToAllow")->setValue(7);
        ASSERT_NO_FATAL_FAILURE(CheckSummaryAndRun(*wizard, QString::fromStdString(source),
                                                   {"Total Convert Records: 25", "End Convert"}));

        // "Save Session": the file name typed into the save dialog.
        saveDialog =
            std::make_unique<TModalDriver>(std::vector<TModalDriver::TStep>{[&](QWidget* modal) {
              // The save dialog gets the session path typed in, then OK. The session is written
              // before "Close" is clicked.
              modal->findChild<QLineEdit*>("edtFileName")
                  ->setText(QString::fromStdString(sessionFile));
              modal->findChild<QPushButton*>("btnOK")->click();
            }});
        TConvertDlg* run = wizard->ConvertPage();
        Click(Find<QPushButton>(run, "btnSaveSession"));
        // Zero steps remaining means the save dialog appeared and was handled.
        EXPECT_EQ(saveDialog->Remaining(), 0u);
        // Saved and unchanged: "Close" closes without asking.
        Click(Find<QPushButton>(run, "btnClose"));
      });
  EXPECT_TRUE(wizard->Closed());
  EXPECT_EQ(wizard->CurrentPage(), nullptr);
  ASSERT_TRUE(fs::exists(sessionFile));
  const std::vector<std::string> wizardRows = test::SqliteOrderRows(FDatabase);
  ASSERT_EQ(wizardRows.size(), 25u);
  // SqliteOrderRows gives "id:name" strings; the first is "1:n1".
  EXPECT_EQ(wizardRows.front(), "1:n1");

  // The command line runs the saved session into a second database: the same rows.
  const std::string second = FDir.File("second.db");
  // A second database with the same schema, so the command line's rows can be compared with the
  // wizard's rows one by one.
  CreateOrders(second);
  const std::string output = FDir.File("cmdline.out");
  // The program runs with the saved session, a Sqlite target and the second database, and must
  // exit with 0. Its output goes to a file that is printed if the rows differ.
  EXPECT_EQ(test::RunProgram(LUMBRIX_EXE,
                             {"session=" + sessionFile, "dbtype=Sqlite", "database=" + second,
                              "logfile=" + FDir.File("cmdline.log")},
                             FDir.Path().string(), output),
            0);
  EXPECT_EQ(test::SqliteOrderRows(second), wizardRows) << test::ReadWholeFile(output);

  // The start dialog's recent list reopens the session on its summary page with the saved
  // values; a changed value makes "Close" ask to save.
  TMainForm form;
  int errorsShown = -1;
  QString question;
  bool reopened = false;
  // The timer fires inside the start dialog's modal loop, which ShowStartDialog enters.
  QTimer::singleShot(0, [&] {
    QWidget* start = QApplication::activeModalWidget();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->windowTitle(), "Start a task - Lumbrix");
    auto* recent = start->findChild<QMenu*>("lnkSession1To1Recent");
    ASSERT_NE(recent, nullptr);
    ASSERT_FALSE(recent->actions().isEmpty());
    // The first recent entry carries the saved session's path as its data.
    EXPECT_EQ(recent->actions().front()->data().toString().toStdString(), sessionFile);
    // The next modal widget is the reopened wizard, shown on its summary page.
    TModalDriver user({[&](QWidget* summary) {
      EXPECT_EQ(summary->windowTitle(), "Summary");
      auto* errors = Find<QSpinBox>(summary, "edtErrorsToAllow");
      errorsShown = errors->value();
      // Changing the allowance from the loaded 7 to 9 marks the session changed, so "Close" on the
      // run page asks before closing.
      errors->setValue(9);
      Click(qobject_cast<TWizardDlg*>(summary)->NextButton());
      QWidget* run = QApplication::activeModalWidget();
      ASSERT_NE(run, nullptr);
      EXPECT_EQ(run->windowTitle(), "Convert");
      TModalDriver answer({[&](QWidget* box) {
        question = qobject_cast<QMessageBox*>(box)->text();
        // Answering No closes without saving, so the session file keeps the 7.
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
      }});
      Click(Find<QPushButton>(run, "btnClose"));
      EXPECT_EQ(answer.Remaining(), 0u);
    }});
    // Returns when the reopened wizard has closed.
    recent->actions().front()->trigger();
    reopened = user.Remaining() == 0;
  });
  form.ShowStartDialog();
  EXPECT_TRUE(reopened);
  EXPECT_EQ(errorsShown, 7);
  EXPECT_EQ(question.toStdString(), "Save changed session now?\r\n" + sessionFile);
  // After the start dialog returns, no dialog is left open.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The rows of the child table of order lines, "root|position|sku|qty", in order.
std::string OrderLines(const std::string& database) {
  // One comma-joined string, ordered by record and then by position, so the whole child table can
  // be compared at once.
  return test::Scalar(*OpenFile(database),
                      "select group_concat(r, ',') from (select ROOT_RECORD_ID || '|' || IDX1 || "
                      "'|' || sku || '|' || qty as r from ORDER_LINES order by ROOT_RECORD_ID, "
                      "IDX1)");
}

TEST_F(WizardEndToEndTest, ArraysGoIntoAChildTableNamedOnTheTargetPage) {
  const std::string source = FDir.File("orders.json");
  // Three records: the first has two lines, the second an empty array and the third one line.
  test::WriteWholeFile(source,
                       "{\"id\":1,\"name\":\"a\",\"lines\":[{\"sku\":\"A\",\"qty\":2},"
                       "{\"sku\":\"B\",\"qty\":1}]}\n"
                       "{\"id\":2,\"name\":\"b\",\"lines\":[]}\n"
                       "{\"id\":3,\"name\":\"c\",\"lines\":[{\"sku\":\"C\",\"qty\":5}]}\n");
  // Appended records link to their lines by an id the program gives them. (NOTE keeps the
  // field map from mapping by position, which would put the lines into RECORD_ID.)
  const auto addRecordId = [](const std::string& database) {
    // Each statement opens its own connection. Both columns are added to each database before its
    // import.
    test::Exec(*OpenFile(database), "ALTER TABLE ORDERS ADD RECORD_ID BIGINT");
    test::Exec(*OpenFile(database), "ALTER TABLE ORDERS ADD NOTE TEXT");
  };
  addRecordId(FDatabase);
  const std::string sessionFile = FDir.File("orders.jif");
  auto wizard = T1To1Wizard::Create(*FFactory, *Kind("JsonToTable", "File"));
  std::unique_ptr<TModalDriver> saveDialog;
  QStringList listed;
  Drive(
      *wizard, [&] { wizard->Execute(); },
      [&] {
        TWizardDlg* page = wizard->CurrentPage();
        Find<TFileNameEdit>(page, "edtDataFile")->SetFileName(QString::fromStdString(source));
        ASSERT_TRUE(WaitUntil([&] { return Find<QLabel>(page, "lblRows")->text() == "3 Rows"; }));
        Click(page->NextButton());

        // The target page: one level of arrays, the table renamed, created by the run.
        TWizardDlg* target = wizard->CurrentPage();
        ASSERT_EQ(target, wizard->DestPage());
        auto* table = Find<QComboBox>(target, "cbbDestTable");
        table->setCurrentIndex(table->findText("ORDERS", Qt::MatchFixedString));
        // One level of arrays lists exactly one child table, the lines array, in the grid.
        Find<QSpinBox>(target, "spnChildLevels")->setValue(1);
        auto* grid = Find<QTableWidget>(target, "grdChildTables");
        ASSERT_EQ(grid->rowCount(), 1);
        // The array's name and the third grid column's text are kept here and compared after the
        // wizard has closed.
        listed << grid->item(0, 0)->text() << grid->item(0, 2)->text();
        // The child table name is typed into the second grid column. The checked box makes the run
        // create that table.
        grid->item(0, 1)->setText("ORDER_LINES");
        Find<QCheckBox>(target, "chkCreateChildTables")->setChecked(true);
        // The lines are no column of the order.
        TFieldMapModel& fields = static_cast<TSetTableDlg*>(target)->FieldsModel();
        // The third file column is the array. Leaving it out keeps it from being mapped to a
        // column of ORDERS.
        ASSERT_EQ(fields.GetFileColumn(2), "lines");
        fields.SetInclude(2, false);
        Click(target->NextButton());
        ASSERT_EQ(wizard->CurrentPage(), wizard->SummaryPage())
            << FPageMessages.join("; ").toStdString();
        ASSERT_NO_FATAL_FAILURE(CheckSummaryAndRun(*wizard, QString::fromStdString(source),
                                                   {"Total Convert Records: 3", "End Convert"}));
        saveDialog =
            std::make_unique<TModalDriver>(std::vector<TModalDriver::TStep>{[&](QWidget* modal) {
              modal->findChild<QLineEdit*>("edtFileName")
                  ->setText(QString::fromStdString(sessionFile));
              modal->findChild<QPushButton*>("btnOK")->click();
            }});
        Click(Find<QPushButton>(wizard->ConvertPage(), "btnSaveSession"));
        Click(Find<QPushButton>(wizard->ConvertPage(), "btnClose"));
      });
  EXPECT_EQ(listed, (QStringList{"lines", "No"}));
  EXPECT_EQ(test::SqliteOrderRows(FDatabase), (std::vector<std::string>{"1:a", "2:b", "3:c"}));
  const std::string lines = OrderLines(FDatabase);
  // The record with the empty array adds no rows, and positions start again at 0 for each record.
  // So record 1 gives A at 0 and B at 1, and record 3 gives C at 0.
  EXPECT_EQ(lines, "1|0|A|2,1|1|B|1,3|0|C|5");

  // The saved session does the same on the command line, into a database of its own.
  const std::string second = FDir.File("second.db");
  CreateOrders(second);
  // The second database needs the same extra columns, or its rows could not link to their lines.
  addRecordId(second);
  const std::string output = FDir.File("cmdline.out");
  EXPECT_EQ(test::RunProgram(LUMBRIX_EXE,
                             {"session=" + sessionFile, "dbtype=Sqlite", "database=" + second,
                              "logfile=" + FDir.File("cmdline.log")},
                             FDir.Path().string(), output),
            0)
      << test::ReadWholeFile(output);
  // The command-line run must produce the same child rows as the wizard's run.
  EXPECT_EQ(OrderLines(second), lines) << test::ReadWholeFile(output);
}

TEST_F(WizardEndToEndTest, FolderOfThreeFilesThroughAllPages) {
  // part1 to part3 hold ids 1–10, 11–20 and 21–30.
  for (int i = 0; i < 3; ++i)
    test::WriteFileCreatingFolders(FDir.File("in/part" + std::to_string(i + 1) + ".json"),
                                   test::IdNameJsonLines(i * 10 + 1, i * 10 + 10));
  const QString folder = QString::fromStdString(FDir.File("in"));
  // An empty store type, since the source here is a folder.
  auto wizard = TNTo1Wizard::Create(*FFactory, *Kind("JsonSetToTable", ""));
  QString question;
  // Five pages: the source folder, the sample file's settings, the target, the summary and the
  // run.
  ASSERT_EQ(wizard->Pages().size(), 5u);

  Drive(
      *wizard, [&] { wizard->Execute(); },
      [&] {
        TWizardDlg* page = wizard->CurrentPage();
        ASSERT_EQ(page, wizard->SourceSetPage());
        EXPECT_EQ(page->windowTitle(), "Open Source");
        Find<TFileNameEdit>(page, "edtDataFolder")->SetFileName(folder);
        // "Preview" counts the files in the folder before "Next".
        Click(Find<QPushButton>(page, "btnPreview"));
        EXPECT_EQ(Find<QLabel>(page, "lblFileCount")->text(), "Files : 3");
        Click(page->NextButton());

        // The first file of the folder is the sample; the page does not pick its own.
        page = wizard->CurrentPage();
        ASSERT_EQ(page, wizard->SourceConfigPage()) << FPageMessages.join("; ").toStdString();
        EXPECT_EQ(page->windowTitle(), "Source Config");
        // The sample file field is disabled because the file comes from the folder. Its 10 rows
        // are those of one part file.
        EXPECT_FALSE(Find<TFileNameEdit>(page, "edtDataFile")->isEnabled());
        ASSERT_TRUE(WaitUntil([&] { return Find<QLabel>(page, "lblRows")->text() == "10 Rows"; }))
            << Find<QLabel>(page, "lblRows")->text().toStdString();
        Click(page->NextButton());
        ASSERT_NO_FATAL_FAILURE(ChooseOrdersAndGoOn(*wizard));
        ASSERT_NO_FATAL_FAILURE(
            CheckSummaryAndRun(*wizard, folder,
                               {"Total 3 files", "Converted 3 files", "Succeeded 3 files",
                                "Failed (partly) 0 files"}));
        // A new session asks to be saved; not now.
        TModalDriver answer({[&](QWidget* box) {
          question = qobject_cast<QMessageBox*>(box)->text();
          qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
        }});
        Click(Find<QPushButton>(wizard->ConvertPage(), "btnClose"));
      });
  EXPECT_TRUE(question.startsWith("Save changed session now?")) << question.toStdString();
  EXPECT_TRUE(wizard->Closed());
  const std::vector<std::string> rows = test::SqliteOrderRows(FDatabase);
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(rows.front(), "1:n1");
  // The rows of all three files come in order of their ids, 1 to 30.
  EXPECT_EQ(rows.back(), "30:n30");
}

TEST_F(WizardEndToEndTest, PageChainsStepsAndClosingAnyPageEndsTheWizard) {
  // A Url wizard puts the address page in front of the four pages, making five. The source page is
  // then second, so its "Back" is shown.
  auto url = T1To1Wizard::Create(*FFactory, *Kind("JsonToTable", "Url"));
  ASSERT_EQ(url->Pages().size(), 5u);
  EXPECT_NE(url->UrlPage(), nullptr);
  EXPECT_EQ(url->Pages().front().get(), url->UrlPage());
  EXPECT_TRUE(url->UrlPage()->BackButton()->isHidden());
  EXPECT_FALSE(url->SourcePage()->BackButton()->isHidden());
  const TStepImage::TItems urlSteps{{"Url", "Open Url"},
                                    {"Source", "Config Source"},
                                    {"Target", "Set Target"},
                                    {"Summary", "Summary"},
                                    {"Convert", "Convert Data"}};
  EXPECT_EQ(url->StepList(), urlSteps);
  // The summary is the fourth of the five steps, counted from 0.
  EXPECT_EQ(url->SummaryPage()->StepImage()->SelectedIndex(), 3);

  const std::string source = FDir.File("orders.json");
  test::WriteWholeFile(source, test::IdNameJsonLines(1, 3));
  auto wizard = T1To1Wizard::Create(*FFactory, *Kind("JsonToTable", "File"));
  EXPECT_EQ(wizard->StepList().front(), (std::pair<QString, QString>{"Source", "Open Source"}));
  Drive(
      *wizard, [&] { wizard->Execute(); },
      [&] {
        TWizardDlg* page = wizard->CurrentPage();
        // "Next" refuses without a file and stays.
        Click(page->NextButton());
        EXPECT_EQ(wizard->CurrentPage(), page);
        // value(0) returns an empty string if no message was shown, so the check fails instead of
        // crashing.
        EXPECT_EQ(FPageMessages.value(0), "Please select data file.");
        Find<TFileNameEdit>(page, "edtDataFile")->SetFileName(QString::fromStdString(source));
        Click(page->NextButton());
        // Without a table the target page refuses and stays; "Back" returns.
        TWizardDlg* target = wizard->CurrentPage();
        ASSERT_EQ(target, wizard->DestPage());
        // An index of -1 leaves no table chosen.
        Find<QComboBox>(target, "cbbDestTable")->setCurrentIndex(-1);
        // The count before the click, so the check below shows that the refusal added a message.
        const qsizetype messages = FPageMessages.size();
        Click(target->NextButton());
        EXPECT_EQ(wizard->CurrentPage(), target);
        EXPECT_GT(FPageMessages.size(), messages);
        Click(target->BackButton());
        EXPECT_EQ(wizard->CurrentPage(), wizard->SourcePage());
        // Forward again, so "Cancel" is pressed on the target page.
        Click(wizard->SourcePage()->NextButton());
        // "Cancel" on the target page ends the whole wizard.
        Click(wizard->CurrentPage()->CancelButton());
      });
  EXPECT_TRUE(wizard->Closed());
  for (const auto& page : wizard->Pages())
    EXPECT_FALSE(page->isVisible());
  // No run happened, so ORDERS stays empty.
  EXPECT_TRUE(test::SqliteOrderRows(FDatabase).empty());
}

TEST_F(WizardEndToEndTest, ReopenedUrlSessionShowsItsAddressAndLoadsUnchanged) {
  const std::string source = FDir.File("orders.json");
  test::WriteWholeFile(source, test::IdNameJsonLines(1, 3));
  const std::string sessionFile = FDir.File("web.jif");
  // SourceFile is given relative to the session file. It must come back as the orders.json next to
  // it, in the temp folder.
  test::WriteWholeFile(sessionFile,
                       "[Load]\nConvertType=JsonToTable\nSourceType=Json\nDestType=Table\n"
                       "SourceStoreType=Url\nColumns=1|2\nSelectedColumnNames=id|name\n"
                       "MapColumns=1\nSourceFile=orders.json\n"
                       "SourceUrl=http://127.0.0.1:9/orders.json\nDataItem=[]\nSublevel=1\n"
                       "DestTable=ORDERS\nLoadType=Append\nDestFields=ID**NULL|NAME**NULL\n"
                       "LoadRowsType=All\nErrorsToAllow=4\nLogFile=run.log\n");
  auto wizard = T1To1Wizard::Create(*FFactory, *TConvertTypeOptions::CreateFromFile(sessionFile));
  ASSERT_TRUE(wizard->IsUrl());
  // Starts as true, so a script that stops before reading the flag still fails the check after
  // Drive.
  bool modified = true;
  Drive(
      *wizard, [&] { wizard->OpenSession(sessionFile); },
      [&] {
        EXPECT_EQ(wizard->CurrentPage(), wizard->UrlPage());
        EXPECT_EQ(wizard->UrlPage()->GetUrl(), "http://127.0.0.1:9/orders.json");
        EXPECT_EQ(wizard->UrlPage()->GetSaveToFileName().toStdString(), source);
        EXPECT_EQ(Find<QSpinBox>(wizard->SummaryPage(), "edtErrorsToAllow")->value(), 4);
        // The pages give back what they were loaded with.
        wizard->Configuration().FormMapper().CopyToSession();
        modified = wizard->Session().IsModified();
        Click(wizard->CurrentPage()->CancelButton());
      });
  EXPECT_FALSE(modified);

  // A file without a column selection keeps its field names when the pages give them back.
  const std::string older = FDir.File("older.jif");
  // An older layout with no column selection or MapColumns. DestFields still names ID and NAME.
  test::WriteWholeFile(older,
                       "[Load]\nConvertType=JsonToTable\nSourceType=Json\nDestType=Table\n"
                       "SourceFile=orders.json\nDataItem=[]\nSublevel=1\n"
                       "DestTable=ORDERS\nDestFields=ID**|NAME**\n");
  // Loaded into the same configuration after the wizard has closed. CopyToSession must keep both
  // field names.
  wizard->Configuration().LoadSessionFile(older);
  wizard->Configuration().FormMapper().CopyToSession();
  const TDestOptions& dest = wizard->Session().DestSetOptions().GetDestOptions();
  ASSERT_EQ(dest.GetFieldCount(), 2);
  EXPECT_EQ(dest.GetFieldName(0), "ID");
  EXPECT_EQ(dest.GetFieldName(1), "NAME");
}

TEST_F(WizardEndToEndTest, WebAddressWizardDownloadsTheFileAndImportsIt) {
  test::THttpTestServer server;
  // The server answers this path with 12 records.
  server.Route("/orders.json", {.Body = test::IdNameJsonLines(1, 12)});
  const std::string saved = FDir.File("download/orders.json");
  // The download folder is created first, so saving into it can succeed.
  fs::create_directories(FDir.File("download"));
  auto wizard = T1To1Wizard::Create(*FFactory, *Kind("JsonToTable", "Url"));
  Drive(
      *wizard, [&] { wizard->Execute(); },
      [&] {
        TSourceUrlDlg* page = wizard->UrlPage();
        ASSERT_EQ(wizard->CurrentPage(), page);
        EXPECT_EQ(page->windowTitle(), "Url");
        page->SetUrl(QString::fromStdString(server.Url("/orders.json")));
        page->SetSaveToFileName(QString::fromStdString(saved));
        // "Save File" downloads the file; "Next" hands it to the source page.
        Click(Find<QPushButton>(page, "btnSaveFile"));
        auto* progress = Find<QProgressBar>(page, "pgSaveFile");
        // The download is done when the bar has a range and has reached its end. A maximum of 0 is
        // excluded, because 0 equals 0 there before anything has been done.
        ASSERT_TRUE(WaitUntil([&] {
          return progress->maximum() > 0 && progress->value() == progress->maximum();
        })) << FPageMessages.join("; ").toStdString();
        Click(page->NextButton());
        TWizardDlg* source = wizard->CurrentPage();
        ASSERT_EQ(source, wizard->SourcePage()) << FPageMessages.join("; ").toStdString();
        // The source page receives the downloaded file's path as its data file.
        EXPECT_EQ(Find<TFileNameEdit>(source, "edtDataFile")->FileName().toStdString(), saved);
        ASSERT_TRUE(WaitUntil([&] { return Find<QLabel>(source, "lblRows")->text() == "12 Rows"; }))
            << Find<QLabel>(source, "lblRows")->text().toStdString();
        Click(source->NextButton());
        ASSERT_NO_FATAL_FAILURE(ChooseOrdersAndGoOn(*wizard));
        // A downloaded source is described by its address.
        ASSERT_NO_FATAL_FAILURE(
            CheckSummaryAndRun(*wizard, QString::fromStdString(server.Url("/orders.json")),
                               {"Total Convert Records: 12", "End Convert"}));
        // Every page is closed directly, so Drive finds the wizard closed.
        for (const auto& page : wizard->Pages())
          page->ForceClose();
      });
  EXPECT_EQ(test::SqliteOrderRows(FDatabase).size(), 12u);
  std::string url;
  // GetSourceByKind writes the session's Url source into url. It must be the address the server
  // was reached at.
  wizard->Session().SourceSetOptions().GetSourceOptions().GetSourceByKind("Url", url);
  EXPECT_EQ(url, server.Url("/orders.json"));
}

}  // namespace
}  // namespace lumbrix::ui

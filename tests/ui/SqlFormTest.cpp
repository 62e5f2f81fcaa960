// lumbrix-test-labels: gui
// lumbrix-test-libs: lumbrix_ui Qt6::Test
// The SQL window against a real SQLite file: queries, scripts, errors, posting edits,
// stopping a long statement, rows read as the grid scrolls, and the defined-values question.
#include "ui/sql/SqlForm.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "db/factory/DBKindRegistration.h"
#include "db/factory/DBObjectFactory.h"
#include "support/DBTestSupport.h"
#include "support/ModalDriver.h"
#include "support/QtTestApp.h"
#include "support/TestSupport.h"
#include "ui/sql/PanDBGrid.h"
#include "ui/sql/SqlExecution.h"
#include "ui/sql/SqlMruList.h"
#include "ui/sql/SqlResultModel.h"

namespace lumbrix::ui {
namespace {

using test::Exec;
using test::Scalar;

// Each test gets a fresh SQLite file in its own temporary folder, holding table t with rows
// (1,'one'), (2,'two') and (3,'three'), and a shown SQL window that runs its statements through a
// factory connected to that file.
class SqlFormTest : public ::testing::Test {
 protected:
  // Kinds are registered before the factory is made for "Sqlite", and the table is filled before
  // the form gets the factory, so the first run already sees three rows. The window must be
  // exposed before key and mouse clicks can reach its widgets.
  void SetUp() override {
    RegisterDBKindClasses();
    FFile = FDir.File("work.db");
    FFactory = std::make_unique<TDBObjectFactory>("Sqlite");
    TDBConnection& connection = FFactory->GetConnection();
    connection.SetDatabase(FFile);
    connection.Connect();
    Exec(connection, "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)");
    Exec(connection, "INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three')");
    FForm = std::make_unique<TSqlForm>();
    FForm->resize(900, 600);
    FForm->SetDBObjectFactory(FFactory.get());
    FForm->show();
    FForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
  }

  // The form is destroyed first because it was handed the factory as a raw pointer; freeing the
  // factory first would leave the form pointing at a dead object.
  void TearDown() override {
    FForm.reset();
    FFactory.reset();
  }

  // Runs with the F8 key in the editor, as the user does, and waits for the end.
  void RunWithF8(const QString& sql) {
    FForm->SetSqlText(sql);
    FForm->Editor()->setFocus();
    QTest::keyClick(FForm->Editor(), Qt::Key_F8);
    // If F8 started nothing, WaitForRun would return at once and the checks would read whatever
    // the grid held before.
    ASSERT_TRUE(FForm->Running()) << "F8 started no run";
    WaitForRun();
  }

  // Polls instead of blocking: each pass delivers pending events for up to 20 ms, so that the
  // run's end can reach the form, then sleeps 2 ms. The wait stops once Running() is false or
  // after timeoutMs, 30 seconds by default.
  void WaitForRun(int timeoutMs = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (FForm->Running() && clock.elapsed() < timeoutMs) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(2);
    }
    ASSERT_FALSE(FForm->Running()) << "the run did not end";
  }

  QString Cell(int row, int col) const {
    // EditRole gives the stored value rather than its display form; a count of three reads back as
    // "3".
    return FForm->ResultModel()->index(row, col).data(Qt::EditRole).toString();
  }

  test::ScopedUserHome FHome;
  // Members are destroyed in reverse order, so the form and the factory's connection go before
  // FDir and its database file.
  test::TempDir FDir;
  std::string FFile;
  std::unique_ptr<TDBObjectFactory> FFactory;
  std::unique_ptr<TSqlForm> FForm;
};

TEST_F(SqlFormTest, F8OnACountShowsItInTheGridWithRecordCountAndTime) {
  // The leading spaces check that a query is still recognised. The status reads the record count
  // and two spaces, then the time, then " second(s)".
  RunWithF8("  SELECT count(*) AS n FROM t");
  EXPECT_TRUE(FForm->GridShown());
  EXPECT_EQ(Cell(0, 0), "3");
  EXPECT_TRUE(FForm->StatusText().startsWith("1 record(s)  ")) << FForm->StatusText().toStdString();
  EXPECT_TRUE(FForm->StatusText().endsWith(" second(s)"));
}

TEST_F(SqlFormTest, OnlyTheSelectionRuns) {
  FForm->SetSqlText("select 'first';\nselect 'second'");
  FForm->Editor()->setSelection(1, 0, 1, 15);
  FForm->Editor()->setFocus();
  QTest::keyClick(FForm->Editor(), Qt::Key_F5);
  WaitForRun();
  EXPECT_EQ(Cell(0, 0), "second");
}

TEST_F(SqlFormTest, UpdateShowsTheAffectedTotalInBlack) {
  // Ids 1 and 2 match id <= 2, hence "2 Affected"; an update shows this message in place of the
  // grid.
  RunWithF8("UPDATE t SET v = 'x' WHERE id <= 2");
  EXPECT_FALSE(FForm->GridShown());
  const QStringList lines = FForm->MessageText().split('\n');
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[0], "2 Affected");
  EXPECT_TRUE(lines[1].endsWith(" seconds. "));
  EXPECT_FALSE(FForm->MessageIsError());

  // A script that ends with a query shows that query's rows.
  RunWithF8("update t set v = 'y' where id = 3;\nselect v from t where id = 3");
  EXPECT_TRUE(FForm->GridShown());
  EXPECT_EQ(Cell(0, 0), "y");
}

TEST_F(SqlFormTest, FailingStatementShowsItsErrorInRedAndStopsTheScript) {
  RunWithF8("select * from nosuch");
  EXPECT_FALSE(FForm->GridShown());
  EXPECT_TRUE(FForm->MessageText().contains("no such table")) << FForm->MessageText().toStdString();
  auto* memo = FForm->findChild<QPlainTextEdit*>("memInfo");
  ASSERT_NE(memo, nullptr);
  // The error is shown by turning the message box's text red.
  EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(Qt::red));

  // The third statement of a script whose second one fails never runs.
  RunWithF8(
      "insert into t values (4, 'a');\ninsert into nosuch values (1);\n"
      "insert into t values (5, 'b');");
  EXPECT_TRUE(FForm->MessageIsError());
  EXPECT_TRUE(FForm->MessageText().contains("nosuch"));
  // The first insert takes effect and the third never runs, so the count rises from 3 to 4, not 5.
  EXPECT_EQ(Scalar(FFactory->GetConnection(), "select count(*) from t"), "4");
}

TEST_F(SqlFormTest, EditedCellPostedIsInTheDatabaseFile) {
  RunWithF8("select id, v from t order by id");
  ASSERT_TRUE(FForm->GridShown());
  ASSERT_TRUE(
      FForm->ResultModel()->setData(FForm->ResultModel()->index(1, 1), "changed", Qt::EditRole));
  auto* post = FForm->findChild<QToolButton*>("btnPost");
  ASSERT_NE(post, nullptr);
  QTest::mouseClick(post, Qt::LeftButton);
  EXPECT_FALSE(FForm->MessageIsError()) << FForm->MessageText().toStdString();

  // A second connection reads the file itself.
  TDBConnection other;
  other.SetProviderName("SQLite");
  other.SetDatabase(FFile);
  other.Connect();
  EXPECT_EQ(Scalar(other, "select v from t where id = 2"), "changed");
  EXPECT_EQ(Scalar(other, "select v from t where id = 1"), "one");

  // Rows that do not come from one table cannot be written back; the grid stays.
  RunWithF8("select a.v, b.v from t a join t b on b.id = a.id + 1");
  FForm->ResultModel()->setData(FForm->ResultModel()->index(0, 0), "7", Qt::EditRole);
  // A join has no single table for the edit, so posting is refused and the grid with its edit
  // stays on screen.
  EXPECT_FALSE(FForm->PostEdits());
  EXPECT_TRUE(FForm->MessageIsError());
  EXPECT_TRUE(FForm->GridShown());
  EXPECT_TRUE(FForm->StatusText().contains("does not read one table"));
}

// Presses the button of the pending-edits question whose text is `text`.
test::TModalDriver::TStep Answer(const char* text) {
  return [text](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "PendingEditsBox");
    for (QAbstractButton* button : box->buttons())
      if (button->text() == text)
        return button->click();
    ADD_FAILURE() << "no button " << text;
  };
}

// Closing the window with unposted edits asks as a database tool does: "Cancel" keeps the
// window and its edits, "Discard" drops them, "Post" writes them first.
TEST_F(SqlFormTest, ClosingWithUnpostedEditsAsksToPostDiscardOrCancel) {
  // The second connection reads the file itself, so it only sees what was really posted.
  TDBConnection other;
  other.SetProviderName("SQLite");
  other.SetDatabase(FFile);
  other.Connect();
  auto run = [&] {
    FForm->SetSqlText("select id, v from t order by id");
    FForm->RunSql();
    WaitForRun();
  };
  auto edit = [&](const char* value) {
    run();
    ASSERT_TRUE(
        FForm->ResultModel()->setData(FForm->ResultModel()->index(0, 1), value, Qt::EditRole));
    ASSERT_TRUE(FForm->HasPendingEdits());
  };

  edit("kept");
  {
    test::TModalDriver driver({Answer("Cancel")});
    // close() returns false when the close is refused. Remaining() of 0 shows the question was
    // asked once and answered.
    EXPECT_FALSE(FForm->close());
    EXPECT_EQ(driver.Remaining(), 0u);
  }
  EXPECT_TRUE(FForm->isVisible());
  EXPECT_TRUE(FForm->HasPendingEdits());
  EXPECT_EQ(Scalar(other, "select v from t where id = 1"), "one");
  {
    test::TModalDriver driver({Answer("Discard")});
    EXPECT_TRUE(FForm->close());
    EXPECT_EQ(driver.Remaining(), 0u);
  }
  EXPECT_EQ(Scalar(other, "select v from t where id = 1"), "one");

  // A window closed with close() can be shown again and reused for the next case.
  FForm->show();
  edit("posted");
  {
    test::TModalDriver driver({Answer("Post")});
    EXPECT_TRUE(FForm->close());
    EXPECT_EQ(driver.Remaining(), 0u);
  }
  EXPECT_EQ(Scalar(other, "select v from t where id = 1"), "posted");

  // Without edits the window closes without a question.
  FForm->show();
  run();
  test::TModalDriver driver({Answer("Cancel")});
  EXPECT_TRUE(FForm->close());
  // The step is still left over, so no question was shown.
  EXPECT_EQ(driver.Remaining(), 1u);
}

TEST_F(SqlFormTest, StopExecuteEndsALongQueryWhileTheWindowPaints) {
  auto* stop = FForm->findChild<QToolButton*>("tbBreak");
  ASSERT_NE(stop, nullptr);
  // The stop button is enabled only while a statement runs.
  EXPECT_FALSE(stop->isEnabled());
  FForm->SetSqlText(
      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000000) "
      "SELECT count(*) FROM c");
  FForm->RunSql();
  // The window goes on handling events while the statement runs.
  QTest::qWait(300);
  ASSERT_TRUE(FForm->Running());
  EXPECT_TRUE(stop->isEnabled());
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(stop, Qt::LeftButton);
  WaitForRun(10000);
  // Less than two seconds from the click to the end shows the statement was cut short rather than
  // left to finish.
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_TRUE(FForm->MessageIsError());
  EXPECT_TRUE(FForm->MessageText().contains("interrupt")) << FForm->MessageText().toStdString();
  EXPECT_FALSE(stop->isEnabled());
  // The connection is usable afterwards.
  RunWithF8("select count(*) from t");
  EXPECT_EQ(Cell(0, 0), "3");
}

TEST_F(SqlFormTest, BigTableFetchesOnlyTheFirstBatchUntilTheGridScrolls) {
  // 20000 rows with id x and name 'row x', far more than one batch.
  Exec(FFactory->GetConnection(),
       "CREATE TABLE big AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
       "WHERE x < 20000) SELECT x AS id, 'row ' || x AS name FROM c");
  RunWithF8("select * from big");
  TSqlResultModel* model = FForm->ResultModel();
  QApplication::processEvents();
  EXPECT_EQ(model->FetchedRows(), TSqlResultModel::kBatchSize);
  EXPECT_EQ(model->rowCount(), TSqlResultModel::kBatchSize);
  // The status gives all 20000 rows even though only one batch has been read, so the total is
  // found apart from the rows fetched.
  EXPECT_TRUE(FForm->StatusText().startsWith("20000 record(s)"));
  EXPECT_EQ(Cell(0, 0), "1");

  QScrollBar* bar = FForm->Grid()->verticalScrollBar();
  bar->setValue(bar->maximum());
  QApplication::processEvents();
  // Scrolling to the bottom fetches more rows, but not every remaining row.
  EXPECT_GT(model->rowCount(), TSqlResultModel::kBatchSize);
  EXPECT_LT(model->rowCount(), 20000);
  // Ids start at 1, so the last fetched row n holds id n; a gap or repeat between batches would
  // break this.
  EXPECT_EQ(Cell(model->rowCount() - 1, 0), QString::number(model->rowCount()));
}

TEST_F(SqlFormTest, DefinedValuesAreSubstitutedAndUndefinedOnesAsked) {
  // A DEFINE inside a comment and a plain DEFINE line both set a value; &&tab becomes t, and id >
  // 1 leaves 2 rows.
  RunWithF8("-- DEFINE tab = t\nselect count(*) from &&tab");
  EXPECT_EQ(Cell(0, 0), "3") << FForm->MessageText().toStdString();

  RunWithF8("DEFINE tab=t\nselect count(*) from &&tab where id > 1");
  EXPECT_EQ(Cell(0, 0), "2") << FForm->MessageText().toStdString();

  QString title;
  QString prompt;
  // Queued before the run, so it fires inside the input dialog's own event loop, once that modal
  // dialog is active.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    prompt = dialog->labelText();
    dialog->setTextValue("2");
    dialog->accept();
  });
  // "wanted" has no definition, so the run asks for it; answering 2 gives the row "two".
  RunWithF8("select v from t where id = &&wanted");
  EXPECT_EQ(title, "Set Value");
  EXPECT_EQ(prompt, "Enter value for \"wanted\"");
  EXPECT_EQ(FForm->ResultModel()->rowCount(), 1);
  EXPECT_EQ(Cell(0, 0), "two");
}

TEST_F(SqlFormTest, ControlsCarryTheirCaptionsForScreenReaders) {
  // Each button's object name paired with the name a screen reader announces.
  const std::pair<const char*, const char*> cases[] = {{"tbRun", "Run"},
                                                       {"tbBreak", "Stop Execute"},
                                                       {"tbClear", "Clear"},
                                                       {"btnWrap", "Word Wrap"},
                                                       {"btnPost", "Post"}};
  for (const auto& [name, caption] : cases) {
    auto* button = FForm->findChild<QToolButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->accessibleName(), caption) << name;
  }
  EXPECT_EQ(FForm->findChild<QWidget*>("edtSql")->accessibleName(), "SQL");
  EXPECT_EQ(FForm->findChild<QWidget*>("memInfo")->accessibleName(), "Messages");
  EXPECT_EQ(FForm->windowTitle(), "Query");
}

TEST_F(SqlFormTest, GridCopiesWhatIsSelected) {
  RunWithF8("select id, v from t order by id");
  TPanDBGrid* grid = FForm->Grid();
  QApplication::clipboard()->setText("untouched");
  // With nothing selected, copying leaves the clipboard as it was.
  grid->CopySelection();
  EXPECT_EQ(QApplication::clipboard()->text(), "untouched");

  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(FForm->ResultModel()->index(1, 1)).center());
  EXPECT_EQ(grid->SelectionText(), "two");
  grid->setCurrentIndex(FForm->ResultModel()->index(2, 0));
  // Clicking a row header copies that row's values separated by tabs, without column titles.
  emit grid->verticalHeader()->sectionClicked(2);
  EXPECT_EQ(grid->SelectionText(), "3\tthree");
  emit grid->horizontalHeader()->sectionClicked(1);
  // A column copies its title and then each value, each line ending in CR LF, the last one too.
  EXPECT_EQ(grid->SelectionText(), "v\r\none\r\ntwo\r\nthree\r\n");
  grid->selectAll();
  EXPECT_EQ(grid->SelectionText(), "id\tv\r\n1\tone\r\n2\ttwo\r\n3\tthree\r\n");

  // A record number of 100000 needs six digits.
  grid->NoteRecordNumber(100000);
  // One unit of the font's point size per digit plus 11; at 9 points that is 6 × 9 + 11 = 65.
  EXPECT_EQ(grid->IndicatorWidth(), 6 * grid->font().pointSize() + 11);
}

TEST_F(SqlFormTest, ClickOnABinaryOrLongMemoCellShowsItInTheTextViewer) {
  Exec(FFactory->GetConnection(), "CREATE TABLE b (data BLOB, note TEXT)");
  Exec(FFactory->GetConnection(),
       "INSERT INTO b VALUES (x'00FF10', 'line one' || char(10) || 'line two')");
  RunWithF8("select data, note from b");
  TPanDBGrid* grid = FForm->Grid();
  QStringList shown;
  for (int col = 0; col < 2; ++col) {
    // Set before each click, because the click opens the modal viewer and does not return until it
    // closes; rejecting the viewer lets the loop go on.
    QTimer::singleShot(0, [&] {
      auto* viewer = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(viewer, nullptr);
      EXPECT_EQ(viewer->windowTitle(), "Text");
      shown << viewer->findChild<QPlainTextEdit*>("memLog")->toPlainText();
      viewer->reject();
    });
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(FForm->ResultModel()->index(0, col)).center());
  }
  // The blob is shown as hex digits and the text keeps its line break.
  EXPECT_EQ(shown, QStringList({"00FF10", "line one\nline two"}));
}

// Which statements run as a query, and which table posted edits go to.
TEST(SqlExecutionTest, QueryTextAndTheTableEditsGoTo) {
  EXPECT_TRUE(TSqlExecution::IsQueryText("  SELECT 1"));
  EXPECT_TRUE(TSqlExecution::IsQueryText("pragma table_info(t)"));
  EXPECT_FALSE(TSqlExecution::IsQueryText("insert into t select 1"));
  EXPECT_FALSE(TSqlExecution::CountableQuery("PRAGMA table_info(t)"));
  EXPECT_FALSE(TSqlExecution::CountableQuery("select * from t pivot (x)"));
  // A schema name and quotes are kept. A join, a comma list of tables or a statement that is not a
  // select yields an empty name, meaning edits go nowhere.
  const std::pair<const char*, const char*> cases[] = {
      {"select * from t", "t"},
      {"SELECT a, b FROM s.orders WHERE a > 1 ORDER BY b;", "s.orders"},
      {"select * from \"My Table\" limit 10", "\"My Table\""},
      {"select * from t a join u b on a.id = b.id", ""},
      {"select * from t, u", ""},
      {"update t set a = 1", ""},
  };
  for (const auto& [sql, table] : cases)
    EXPECT_EQ(TSqlExecution::SelectedTable(sql), table) << sql;
}

TEST_F(SqlFormTest, SavingWritesTheFileAndAnEmptyEditorSavesNothing) {
  const QString file = QString::fromStdString(FDir.File("q.sql"));
  FForm->SetSqlText("");
  // With an empty editor the save reports failure and creates no file.
  EXPECT_FALSE(FForm->SaveSqlFile(file));
  EXPECT_FALSE(QFile::exists(file));
  FForm->SetSqlText("select 1");
  EXPECT_TRUE(FForm->SaveSqlFile(file));
  EXPECT_EQ(FForm->StatusText(), "Sql File \"" + file + "\" Saved");
  // The file just saved is the only entry in the recent-files list.
  EXPECT_EQ(TSqlMruList().Files(), std::vector<std::string>{file.toStdString()});
  FForm->SetSqlText("");
  FForm->LoadSqlFile(file);
  EXPECT_EQ(FForm->SqlText(), "select 1");
}

}  // namespace
}  // namespace lumbrix::ui

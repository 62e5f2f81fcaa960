// lumbrix-test-labels: gui sqlite
// lumbrix-test-libs: lumbrix_ui Qt6::Test
// The desktop workbench as a user meets it, against a real SQLite file: the logon dialog,
// the database in the object tree, a table's rows in a SQL window, a cell edited in the
// grid and posted (read back through a second connection), and the logoff.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <string>

#include "app/App.h"
#include "app/Startup.h"
#include "app/UserInterface.h"
#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "support/DBTestSupport.h"
#include "support/QtTestApp.h"
#include "support/TestSupport.h"
#include "ui/main/AppSettings.h"
#include "ui/main/FormManager.h"
#include "ui/main/InteractiveMode.h"
#include "ui/main/MainForm.h"
#include "ui/sql/PanDBGrid.h"
#include "ui/sql/SqlForm.h"
#include "ui/sql/SqlResultModel.h"

namespace lumbrix::ui {
namespace {

constexpr int kWaitMs = 20000;

using test::Exec;
using test::Scalar;

// A connection of its own to the file, independent of everything the program holds.
std::unique_ptr<TDBConnection> OpenFile(const std::string& fileName) {
  auto connection = std::make_unique<TDBConnection>();
  connection->SetProviderName("SQLite");
  connection->SetDatabase(fileName);
  connection->Connect();
  return connection;
}

void CreateShopDatabase(const std::string& fileName) {
  std::unique_ptr<TDBConnection> connection = OpenFile(fileName);
  Exec(*connection, "create table ORDERS (ID integer primary key, CUSTOMER text, TOTAL real)");
  Exec(*connection,
       "insert into ORDERS values (1, 'Acme', 120.5), (2, 'Initech', 80), (3, 'Umbrella', 300)");
  Exec(*connection, "create view BIG_ORDERS as select * from ORDERS where TOTAL > 100");
}

void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

template <class T>
T* Named(QWidget& parent, const char* name) {
  T* child = parent.findChild<T*>(name);
  EXPECT_NE(child, nullptr) << "no control " << name;
  return child;
}

QStringList ChildTexts(const QTreeWidgetItem* node) {
  QStringList texts;
  for (int i = 0; node && i < node->childCount(); ++i)
    texts << node->child(i)->text(0);
  return texts;
}

const QTreeWidgetItem* ChildNamed(const QTreeWidgetItem* node, const QString& text) {
  for (int i = 0; node && i < node->childCount(); ++i)
    if (node->child(i)->text(0) == text)
      return node->child(i);
  return nullptr;
}

// Plays the user in front of the logon dialog while the program waits on it: picks the
// SQLite kind (the dialog then comes back for that kind), types the file name and presses
// Connect, once. Any message box on the way is noted and closed.
class TLogonDialogUser {
 public:
  explicit TLogonDialogUser(const QString& fileName) : FFileName(fileName) {
    FPoll.setInterval(10);
    QObject::connect(&FPoll, &QTimer::timeout, [this] { Act(); });
    FPoll.start();
  }

  int DialogsSeen() const { return FDialogsSeen; }
  const QStringList& Messages() const { return FMessages; }

 private:
  void Act() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
      return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      FMessages << box->text();
      box->close();
      return;
    }
    if (modal->windowTitle() != "Logon - Lumbrix")
      return;
    if (modal != FLastDialog) {
      FLastDialog = modal;
      ++FDialogsSeen;
    }
    auto* kind = modal->findChild<QComboBox*>("cbbDBKind");
    auto* file = modal->findChild<QLineEdit*>("edtDatabase");
    auto* connect = modal->findChild<QPushButton*>("btnConnect");
    if (kind && kind->currentText() != "Sqlite") {
      // As a pick from the list does; the dialog closes and the program opens SQLite's.
      const int index = kind->findText("Sqlite");
      kind->setCurrentIndex(index);
      emit kind->activated(index);
      return;
    }
    if (!file || !connect || FConnectPressed) {
      // Nothing more this user can do: leave, so that the test goes on and fails.
      FMessages << "the logon dialog is still open after Connect";
      static_cast<QDialog*>(modal)->reject();
      return;
    }
    file->clear();
    QTest::keyClicks(file, FFileName);
    FConnectPressed = true;
    QTest::mouseClick(connect, Qt::LeftButton);
  }

  QString FFileName;
  QTimer FPoll;
  QWidget* FLastDialog = nullptr;
  int FDialogsSeen = 0;
  bool FConnectPressed = false;
  QStringList FMessages;
};

class WorkbenchEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunUnitStartup();
    const char* argv[] = {"/usr/bin/lumbrix"};  // no arguments: the desktop program
    TApp::SetCommandLine(1, argv);
    ASSERT_NE(TLumbrix::CreateApp(), nullptr);
    FFile = FDir.File("shop.db");
    CreateShopDatabase(FFile);
    FForm = std::make_unique<TMainForm>();
    // This user has turned the start dialog off; it would only stand in the way here.
    FForm->Settings().ShowStartDialog = false;
    FForm->resize(1000, 700);
  }
  void TearDown() override {
    FForm.reset();
    FlushDeletes();
    TApp::FreeApp();
  }

  QAction* Action(const char* name) { return Named<QAction>(*FForm, name); }

  void LogOnThroughTheDialog() {
    TLogonDialogUser user(QString::fromStdString(FFile));
    Action("actLogon")->trigger();
    EXPECT_GE(user.DialogsSeen(), 1) << "no logon dialog appeared";
    EXPECT_TRUE(user.Messages().isEmpty()) << user.Messages().join("\n").toStdString();
  }

  // The grid's column titled `title`, -1 when there is none.
  static int Column(const TSqlResultModel& model, const QString& title) {
    for (int col = 0; col < model.columnCount(); ++col)
      if (model.headerData(col, Qt::Horizontal, Qt::DisplayRole).toString() == title)
        return col;
    return -1;
  }

  static int RowWithId(const TSqlResultModel& model, int idColumn, const QString& id) {
    for (int row = 0; row < model.rowCount(); ++row)
      if (model.index(row, idColumn).data(Qt::EditRole).toString() == id)
        return row;
    return -1;
  }

  // Opens the cell's editor, types over its text and presses Enter, as a user does.
  static void TypeIntoCell(TPanDBGrid& grid, const QModelIndex& cell, const QString& text) {
    grid.setFocus();
    grid.setCurrentIndex(cell);
    grid.edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor)
      editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "the cell opened no editor";
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
  }

  test::ScopedUserHome FHome;
  test::TempDir FDir;
  TUserInterfaceGuard FInterface{DesktopHooks()};
  std::string FFile;
  std::unique_ptr<TMainForm> FForm;
};

const char* const kLogonActions[] = {"actLogoff", "actQuery", "actOpenSql",
                                     "act1To1",   "actNTo1",  "actViewTableData"};

TEST_F(WorkbenchEndToEndTest, LogonViewTableDataEditPostAndLogoff) {
  // Logon through the dialog the program shows.
  LogOnThroughTheDialog();
  ASSERT_TRUE(FForm->IsLoggedOn()) << "the logon did not connect";
  EXPECT_EQ(FForm->windowTitle(), "Lumbrix");
  EXPECT_FALSE(Action("actLogon")->isEnabled());
  for (const char* name : kLogonActions)
    EXPECT_TRUE(Action(name)->isEnabled()) << name << " after logon";
  FForm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));

  // The tree shows the database with its table and its view.
  auto* tree = Named<QTreeWidget>(*FForm, "tvDB");
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  const QTreeWidgetItem* database = tree->topLevelItem(0);
  EXPECT_EQ(database->text(0).toStdString(), FFile);
  EXPECT_EQ(ChildTexts(ChildNamed(database, "Tables")), QStringList({"ORDERS"}));
  EXPECT_EQ(ChildTexts(ChildNamed(database, "Views")), QStringList({"BIG_ORDERS"}));

  // View Table Data on the table opens a SQL window that shows its rows.
  const QTreeWidgetItem* table = ChildNamed(ChildNamed(database, "Tables"), "ORDERS");
  ASSERT_NE(table, nullptr);
  tree->setCurrentItem(const_cast<QTreeWidgetItem*>(table));
  Action("actViewTableData")->trigger();
  ASSERT_EQ(FForm->FormManager().GetPageCount(), 1) << "no tab opened";
  auto* sqlForm = FForm->findChild<TSqlForm*>();
  ASSERT_NE(sqlForm, nullptr);
  EXPECT_EQ(sqlForm->SqlText(), "select * from \"ORDERS\"");
  TSqlResultModel& model = *sqlForm->ResultModel();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !sqlForm->Running() && model.rowCount() == 3; }, kWaitMs))
      << "rows shown: " << model.rowCount()
      << ", message: " << sqlForm->MessageText().toStdString();
  EXPECT_TRUE(sqlForm->GridShown());

  // Edit a customer in the grid and post it.
  const int idColumn = Column(model, "ID");
  const int customerColumn = Column(model, "CUSTOMER");
  ASSERT_GE(idColumn, 0);
  ASSERT_GE(customerColumn, 0);
  const int row = RowWithId(model, idColumn, "2");
  ASSERT_GE(row, 0);
  const QModelIndex cell = model.index(row, customerColumn);
  ASSERT_NO_FATAL_FAILURE(TypeIntoCell(*sqlForm->Grid(), cell, "Globex"));
  // The delegate hands the text over after Enter, from the event loop.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return cell.data(Qt::EditRole).toString() == "Globex"; }, kWaitMs))
      << "the edit did not reach the grid: " << cell.data(Qt::EditRole).toString().toStdString();
  auto* post = Named<QToolButton>(*sqlForm, "btnPost");
  ASSERT_NE(post, nullptr);
  ASSERT_TRUE(post->isEnabled()) << "Post is not offered after an edit";
  QTest::mouseClick(post, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sqlForm->Running(); }, kWaitMs));
  EXPECT_FALSE(sqlForm->MessageIsError()) << sqlForm->MessageText().toStdString();

  // The file itself holds the new value, and only that one changed.
  {
    std::unique_ptr<TDBConnection> reader = OpenFile(FFile);
    EXPECT_EQ(Scalar(*reader, "select CUSTOMER from ORDERS where ID = 2"), "Globex");
    EXPECT_EQ(Scalar(*reader, "select CUSTOMER from ORDERS where ID = 1"), "Acme");
    EXPECT_EQ(Scalar(*reader, "select count(*) from ORDERS"), "3");
  }

  // Logoff closes the tab and returns to the logged-off state.
  Action("actLogoff")->trigger();
  FlushDeletes();
  EXPECT_FALSE(FForm->IsLoggedOn());
  EXPECT_EQ(FForm->FormManager().GetPageCount(), 0);
  EXPECT_TRUE(FForm->MdiArea()->subWindowList().isEmpty());
  EXPECT_EQ(FForm->findChild<TSqlForm*>(), nullptr);
  EXPECT_EQ(FForm->windowTitle(), "Lumbrix -- Not Logged On");
  EXPECT_TRUE(Action("actLogon")->isEnabled());
  for (const char* name : kLogonActions)
    EXPECT_FALSE(Action(name)->isEnabled()) << name << " after logoff";
  EXPECT_EQ(tree->topLevelItemCount(), 0);
}

}  // namespace
}  // namespace lumbrix::ui

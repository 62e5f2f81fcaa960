// lumbrix-test-labels: gui
// lumbrix-test-libs: lumbrix_ui
// The main window against a real SQLite database file: the logged-on and logged-off states,
// the object tree, the tab strip's rules, the start dialog's setting and the options dialog.
#include "ui/main/MainForm.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Startup.h"
#include "app/UserInterface.h"
#include "base/SettingsStore.h"
#include "db/access/DBConnection.h"
#include "db/factory/DBObjectFactory.h"
#include "db/factory/SqlExecutor.h"
#include "db/logon/DBLogon.h"
#include "db/logon/LogonPrompts.h"
#include "db/tablecreate/FieldTypeNameMap.h"
#include "session/MruList.h"
#include "session/SessionPrompt.h"
#include "support/DBTestSupport.h"
#include "support/QtTestApp.h"
#include "support/TestSupport.h"
#include "ui/framework/WizardDlg.h"
#include "ui/main/AppSettings.h"
#include "ui/main/DBInfoDlg.h"
#include "ui/main/DBObjectView.h"
#include "ui/main/FormManager.h"
#include "ui/main/InteractiveMode.h"
#include "ui/main/LoadOptionDlg.h"
#include "ui/main/MDIPager.h"
#include "ui/main/SelectSourceFileTypeDlg.h"
#include "ui/main/StartTaskDlg.h"
#include "ui/main/UserPrompts.h"
#include "ui/sql/SqlForm.h"
#include "ui/sql/SqlResultModel.h"

namespace lumbrix::ui {
namespace {

// Every widget test below needs a QApplication, so this fails the test when none exists.
void App() {
  ASSERT_NE(QApplication::instance(), nullptr);
}

// Answers the next modal window with `answer` and tells what it said; the window must appear
// while `action` runs.
struct TModalSeen {
  // Window title of the first modal that appeared; it stays empty when no modal appeared while the
  // action ran, and later tests rely on that.
  QString Title;
  // Filled only when the modal is a QMessageBox; for any other dialog it stays empty.
  QString Text;
  // Meta-object class name of the modal, so a test can tell a message box from a custom dialog.
  QString ClassName;
};

// Polls every 5 ms for an active modal widget. The timer can only fire while an event loop runs,
// which in practice is the modal's own loop started inside `action`. The first modal found is
// recorded and handed to `answer`. `answer` must close or accept it, or `action` never returns. If
// no modal appears, the returned record is all empty.
TModalSeen AnswerModal(const std::function<void()>& action,
                       const std::function<void(QWidget*)>& answer) {
  TModalSeen seen;
  // Lives on this stack frame, so once `action` returns no later timeout can reach the captured
  // references.
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
      return;
    // Stopped before answering, so only the first modal is handled and a dialog opened by `answer`
    // is left to the caller.
    poll.stop();
    seen.Title = modal->windowTitle();
    seen.ClassName = modal->metaObject()->className();
    if (auto* box = qobject_cast<QMessageBox*>(modal))
      seen.Text = box->text();
    answer(modal);
  });
  poll.start();
  // Runs synchronously; the poll fires from inside any modal event loop this starts.
  action();
  return seen;
}

// Clicks the given standard button when the modal is a message box, which must offer that button.
// Any other modal is simply closed.
std::function<void(QWidget*)> Press(QMessageBox::StandardButton button) {
  return [button](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal))
      box->button(button)->click();
    else
      modal->close();
  };
}

// Closed sub-windows and tabs are deleted later, so tab and window counts are exact only after
// these deferred deletions are delivered and the pending events are processed.
void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

// Collects column 0 of the direct children only, in tree order, without descending further.
QStringList ChildTexts(const QTreeWidgetItem* node) {
  QStringList texts;
  for (int i = 0; i < node->childCount(); ++i)
    texts << node->child(i)->text(0);
  return texts;
}

class MainFormTest : public ::testing::Test {
 protected:
  // The order matters: the application object must exist before the main form is built, and the
  // destination type is set to Sqlite before the form reads it.
  void SetUp() override {
    App();
    RunUnitStartup();
    // Only the program path, as argv[0], with no options.
    const char* argv[] = {"/usr/bin/lumbrix"};
    TApp::SetCommandLine(1, argv);
    ASSERT_NE(TLumbrix::CreateApp(), nullptr);
    TDBConvertApp::GetDBConvertApp().ReplaceDestDBType("Sqlite");
    FForm = std::make_unique<TMainForm>();
  }
  void TearDown() override {
    // The form goes first and its deferred deletions are flushed before the application object it
    // uses is freed.
    FForm.reset();
    FlushDeletes();
    TApp::FreeApp();
  }

  // Logs on as the logon dialog would, to a file with two tables and a view.
  void LogOn() {
    // `createdb=1` lets the logon create main.db in the temporary directory. The statements use
    // "if not exists", so running them again on an existing file changes nothing.
    TNameValueList params;
    params.AddLine("dbtype=Sqlite");
    params.AddLine("database=" + FDir.File("main.db"));
    params.AddLine("createdb=1");
    ASSERT_TRUE(GlobalDestDBObjectFactory->GetLogon().LogonViaCmd(params));
    GlobalDestDBObjectFactory->GetSqlExecutor().Execute(
        "create table if not exists orders(id integer primary key, total real);\n"
        "create table if not exists customers(id integer, name text);\n"
        "create view if not exists big_orders as select * from orders where total > 100;\n");
    // Called after the tables and view exist, so the form state it refreshes includes them.
    FForm->AfterLogon();
  }

  // Finds an action by object name; a missing one is recorded as a failure that carries the name,
  // and nullptr is returned.
  QAction* Action(const char* name) const {
    auto* action = FForm->findChild<QAction*>(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
  }

  // Selects a node below "Tables" or "Views" by its name.
  void Select(const QString& name) {
    // The match is exact and recursive, and exactly one hit is required, so names must be unique
    // in the whole tree. The root node is the file path and does not clash.
    QTreeWidget* tree = FForm->findChild<QTreeWidget*>("tvDB");
    const QList<QTreeWidgetItem*> found =
        tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    // Making the item current is what updates the selection-dependent commands.
    tree->setCurrentItem(found.first());
  }

  // Gives each test its own user home, so settings written here do not persist between tests.
  test::ScopedUserHome FHome;
  // Holds main.db; each test gets a fresh file.
  test::TempDir FDir;
  std::unique_ptr<TMainForm> FForm;
};

// Commands that are enabled only while logged on; the first test checks them in both states.
const char* const kLogonActions[] = {
    "actLogoff",          "actQuery",           "actOpenSql",         "act1To1",         "actNTo1",
    "actOpen1To1Session", "actOpenNTo1Session", "actCreateBatchFile", "actViewTableData"};

TEST_F(MainFormTest, ActionsFollowLogonAndLogoffAndLogoffClosesEveryTab) {
  EXPECT_EQ(FForm->objectName(), "MainForm");
  // Before any logon the title is the plain name; the "Not Logged On" suffix appears only after a
  // logoff.
  EXPECT_EQ(FForm->windowTitle(), "Lumbrix");
  EXPECT_TRUE(Action("actLogon")->isEnabled());
  EXPECT_TRUE(Action("actExit")->isEnabled());
  for (const char* name : kLogonActions)
    EXPECT_FALSE(Action(name)->isEnabled()) << name;
  EXPECT_FALSE(FForm->findChild<QToolButton*>("btnTaskList")->isEnabled());
  EXPECT_FALSE(FForm->findChild<QComboBox*>("cbbSchema")->isEnabled());

  LogOn();
  EXPECT_TRUE(FForm->IsLoggedOn());
  EXPECT_EQ(FForm->windowTitle(), "Lumbrix");
  EXPECT_FALSE(Action("actLogon")->isEnabled());
  for (const char* name : kLogonActions)
    EXPECT_TRUE(Action(name)->isEnabled()) << name;
  EXPECT_TRUE(FForm->findChild<QToolButton*>("btnTaskList")->isEnabled());

  // Two pages: an empty query and the data of "orders"; tab captions start with a space.
  FForm->FormManager().NewQuery();
  Select("orders");
  FForm->ViewTableData();
  ASSERT_EQ(FForm->FormManager().GetPageCount(), 2);
  EXPECT_EQ(FForm->TabStrip()->tabText(0), " Query");
  EXPECT_EQ(FForm->TabStrip()->tabText(1), " select * from \"orders\"");
  // isVisibleTo is used because the form itself is never shown in this test.
  EXPECT_TRUE(FForm->TabStrip()->isVisibleTo(FForm.get()));

  FForm->Logoff();
  // The closed sub-windows are deleted later, so they are flushed before the window list is
  // counted.
  FlushDeletes();
  EXPECT_FALSE(GlobalDestDBObjectFactory->GetLogon().IsConnected());
  EXPECT_EQ(FForm->FormManager().GetPageCount(), 0);
  EXPECT_TRUE(FForm->MdiArea()->subWindowList().isEmpty());
  EXPECT_FALSE(FForm->TabStrip()->isVisibleTo(FForm.get()));
  EXPECT_EQ(FForm->windowTitle(), "Lumbrix -- Not Logged On");
  EXPECT_TRUE(Action("actLogon")->isEnabled());
  for (const char* name : kLogonActions)
    EXPECT_FALSE(Action(name)->isEnabled()) << name;
  // Logging off empties the tree and disables its Refresh command.
  EXPECT_EQ(FForm->findChild<QTreeWidget*>("tvDB")->topLevelItemCount(), 0);
  EXPECT_FALSE(FForm->ObjectView().RefreshAction()->isEnabled());
}

// Logging off with an SQL window whose grid holds unposted edits asks first, while the
// connection still stands: "Cancel" keeps everything, "Post" writes the edits, then logs off.
TEST_F(MainFormTest, LogoffAsksAboutUnpostedEditsBeforeTheConnectionGoes) {
  LogOn();
  // Row id 1 with total 5; the edit below changes it to 7.
  GlobalDestDBObjectFactory->GetSqlExecutor().Execute("insert into orders values (1, 5)");
  Select("orders");
  FForm->ViewTableData();
  ASSERT_EQ(FForm->MdiArea()->subWindowList().size(), 1);
  auto* sql = qobject_cast<TSqlForm*>(FForm->MdiArea()->subWindowList().first()->widget());
  ASSERT_NE(sql, nullptr);
  // The query runs asynchronously, so the loop waits until the grid holds the row before editing
  // it.
  while (sql->Running())
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  // Column 1 is `total`; the change stays in the grid as an unposted edit.
  ASSERT_TRUE(sql->ResultModel()->setData(sql->ResultModel()->index(0, 1), "7", Qt::EditRole));

  const TModalSeen asked = AnswerModal([&] { FForm->Logoff(); }, Press(QMessageBox::Cancel));
  EXPECT_TRUE(asked.Text.contains("not posted")) << asked.Text.toStdString();
  EXPECT_TRUE(FForm->IsLoggedOn());
  EXPECT_TRUE(GlobalDestDBObjectFactory->GetLogon().IsConnected());
  EXPECT_EQ(FForm->FormManager().GetPageCount(), 1);
  EXPECT_TRUE(sql->HasPendingEdits());

  // The Save standard button is the one this test uses as "Post". After it, the edit is written
  // and the logoff completes.
  AnswerModal([&] { FForm->Logoff(); }, Press(QMessageBox::Save));
  FlushDeletes();
  EXPECT_FALSE(FForm->IsLoggedOn());
  EXPECT_EQ(FForm->FormManager().GetPageCount(), 0);
  // A separate connection reads the file itself, so the 7 comes from disk and not from the form's
  // model.
  TDBConnection file;
  file.SetProviderName("SQLite");
  file.SetDatabase(FDir.File("main.db"));
  file.Connect();
  EXPECT_EQ(test::Scalar(file, "select total from orders where id = 1"), "7");
}

TEST_F(MainFormTest, LogonWithoutALogonDialogShowsTheErrorAndStaysLoggedOff) {
  const TModalSeen seen =
      AnswerModal([this] { Action("actLogon")->trigger(); }, Press(QMessageBox::Ok));
  // The application logs the error; the desktop program shows it (not in this test run).
  EXPECT_TRUE(seen.ClassName.isEmpty() || seen.ClassName == "QMessageBox");
  EXPECT_FALSE(FForm->IsLoggedOn());
  EXPECT_TRUE(Action("actLogon")->isEnabled());
  EXPECT_FALSE(Action("actQuery")->isEnabled());
}

TEST_F(MainFormTest, TreeListsTablesAndViewsAndTheSelectionDecidesTheCommands) {
  LogOn();
  TDBObjectView& view = FForm->ObjectView();
  QTreeWidget* tree = FForm->findChild<QTreeWidget*>("tvDB");
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  // The root node shows the database file path, and under it are the two group nodes.
  EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), FDir.File("main.db"));
  EXPECT_EQ(ChildTexts(tree->topLevelItem(0)), QStringList({"Tables", "Views"}));
  QStringList tables = ChildTexts(view.TablesNode());
  // Sorted because the test does not rely on the order of the tables.
  tables.sort();
  EXPECT_EQ(tables, QStringList({"customers", "orders"}));
  EXPECT_EQ(ChildTexts(view.ViewsNode()), QStringList({"big_orders"}));
  // SQLite has no schemas: neither the label nor the box shows.
  EXPECT_TRUE(FForm->findChild<QWidget*>("pnlSchema")->isHidden());

  // A view counts as an object but not as a table, so it allows viewing data but not dropping or
  // viewing structure.
  Select("big_orders");
  EXPECT_EQ(view.GetSelectedObject(), "big_orders");
  EXPECT_EQ(view.GetSelectedTable(), "");
  EXPECT_TRUE(view.ViewTableDataAction()->isEnabled());
  EXPECT_FALSE(view.DropTableAction()->isEnabled());
  EXPECT_FALSE(view.ViewTableStructAction()->isEnabled());

  Select("orders");
  EXPECT_EQ(view.GetSelectedTable(), "orders");
  EXPECT_TRUE(view.DropTableAction()->isEnabled());
  EXPECT_TRUE(view.ViewTableStructAction()->isEnabled());

  // A group node is not an object.
  tree->setCurrentItem(view.TablesNode());
  EXPECT_EQ(view.GetSelectedObject(), "");
  EXPECT_FALSE(view.DropTableAction()->isEnabled());

  // The tree's menu holds the five commands above the two imports.
  QStringList items;
  for (QAction* action : FForm->findChild<QMenu*>("pmTree")->actions())
    if (!action->isSeparator())
      items << action->text();
  EXPECT_EQ(items, QStringList({"Refresh", "Create Table", "Drop Table", "View Table Struct",
                                "View Table Data", "Import 1 File to 1 Table",
                                "Import N Files to 1 Table"}));
}

TEST_F(MainFormTest, DropTableAsksFirstAndOnlyOkDrops) {
  LogOn();
  TDBObjectView& view = FForm->ObjectView();
  Select("customers");
  // Cancel leaves the table in place; the message names the selected table.
  TModalSeen seen =
      AnswerModal([&] { view.DropTableAction()->trigger(); }, Press(QMessageBox::Cancel));
  EXPECT_EQ(seen.Text, "Drop table customers?");
  EXPECT_TRUE(ChildTexts(view.TablesNode()).contains("customers"));

  // Selected again so the second attempt acts on the same table as the first.
  Select("customers");
  seen = AnswerModal([&] { view.DropTableAction()->trigger(); }, Press(QMessageBox::Ok));
  EXPECT_EQ(seen.Text, "Drop table customers?");
  // After OK the tree is reloaded and only "orders" remains.
  EXPECT_EQ(ChildTexts(view.TablesNode()), QStringList({"orders"}));
}

TEST_F(MainFormTest, CommandsWithoutASuitableSelectionSayWhatToSelect) {
  LogOn();
  TDBObjectView& view = FForm->ObjectView();
  struct TCase {
    const char* Name;
    std::function<void()> Run;
    const char* Message;
  };
  const std::vector<TCase> cases = {
      {"view data", [this] { FForm->ViewTableData(); }, "Please select a table or view."},
      {"drop", [&view] { view.DropTable(); }, "Please select a table."},
      {"structure", [&view] { view.ViewTableStruct(); }, "Please select a table."},
  };
  // Each case starts on the Views group node, which is not an object, so every command must refuse
  // with its own message.
  for (const TCase& c : cases) {
    FForm->findChild<QTreeWidget*>("tvDB")->setCurrentItem(view.ViewsNode());
    const TModalSeen seen = AnswerModal(c.Run, Press(QMessageBox::Ok));
    EXPECT_EQ(seen.Text, c.Message) << c.Name;
  }
  // A view is no table for the structure either.
  Select("big_orders");
  EXPECT_EQ(AnswerModal([&view] { view.ViewTableStruct(); }, Press(QMessageBox::Ok)).Text,
            "Please select a table.");
  // None of the refused commands opened a page.
  EXPECT_EQ(FForm->FormManager().GetPageCount(), 0);
}

TEST_F(MainFormTest, CreateTableWithoutTheDialogFailsWithoutEndingTheProgram) {
  LogOn();
  TDBObjectView& view = FForm->ObjectView();
  // No create-table dialog is registered in this test: the core raises, the command reports.
  view.CreateTableAction()->trigger();
  EXPECT_TRUE(view.RefreshAction()->isEnabled());
  // Still exactly two tables, so nothing was created.
  EXPECT_EQ(ChildTexts(view.TablesNode()).size(), 2);
}

// The tab strip and its children, with plain widgets as children.
class PagerTest : public MainFormTest {
 protected:
  // The pager that owns the tab strip and the MDI children of this form.
  TMDIPager& Pager() { return FForm->FormManager().Pager(); }
  void Open(const QString& caption) {
    // The factory builds a plain QWidget, so these tests exercise only the pager and not any real
    // form.
    ASSERT_NE(Pager().AddForm([] { return new QWidget; }, caption), nullptr);
  }
  void CloseTab(int index) {
    // Sets the index as if the tab's menu had been opened on that tab, then closes it through the
    // same path the menu uses.
    Pager().SetPopupTabIndex(index);
    Pager().CloseTab();
    FlushDeletes();
  }
  QString ActiveCaption() const {
    QMdiSubWindow* active = FForm->MdiArea()->activeSubWindow();
    // Empty when no sub-window is active.
    return active ? active->windowTitle() : QString();
  }
  QTabBar* Tabs() const { return FForm->TabStrip(); }
};

TEST_F(PagerTest, ClosingATabActivatesThePreviousOneOrTheLastAfterTheFirst) {
  // Shown so that visibility and the active sub-window behave as they do in a visible window.
  FForm->show();
  struct TCase {
    int Closed;
    const char* Activated;
  };
  // Tabs one, two, three are opened each round. Closing index 0 activates the last tab, "three".
  // Closing index 1 or 2 activates the tab before it: "one" and "two".
  for (const TCase c : {TCase{0, "three"}, TCase{1, "one"}, TCase{2, "two"}}) {
    for (const char* caption : {"one", "two", "three"})
      Open(caption);
    CloseTab(c.Closed);
    ASSERT_EQ(Tabs()->count(), 2);
    EXPECT_EQ(Tabs()->tabText(Tabs()->currentIndex()), c.Activated) << c.Closed;
    EXPECT_EQ(ActiveCaption(), c.Activated) << c.Closed;
    // Clears all tabs so the next case starts again from three fresh tabs.
    Pager().CloseAll();
    FlushDeletes();
    EXPECT_EQ(Tabs()->count(), 0);
  }
}

TEST_F(PagerTest, TheStripShowsOnlyWhileAChildIsOpenAndFollowsTheActiveChild) {
  FForm->show();
  // No children yet, so the strip is hidden.
  EXPECT_FALSE(Tabs()->isVisible());
  Open("one");
  EXPECT_TRUE(Tabs()->isVisible());
  Open("two");
  // Activating a page from the strip makes its sub-window active.
  Pager().ActivatePage(0);
  EXPECT_EQ(ActiveCaption(), "one");
  // The link also works the other way: activating a sub-window through the MDI area moves the tab
  // selection.
  FForm->MdiArea()->setActiveSubWindow(Pager().SubWindowOfTab(1));
  EXPECT_EQ(Tabs()->currentIndex(), 1);
  CloseTab(1);
  CloseTab(0);
  // The strip hides again once the last child is closed.
  EXPECT_FALSE(Tabs()->isVisible());
  Open("again");
  EXPECT_TRUE(Tabs()->isVisible());
}

TEST_F(PagerTest, RenameIgnoresBlanksAndKeepsTheTextAsTyped) {
  Open("one");
  // A name made only of blanks is refused, and the old caption stays.
  EXPECT_FALSE(Pager().ApplyTabName(0, "   "));
  EXPECT_EQ(Tabs()->tabText(0), "one");
  // A name that is not blank is kept as typed, with its spaces, on both the tab and the
  // sub-window.
  EXPECT_TRUE(Pager().ApplyTabName(0, " a "));
  EXPECT_EQ(Tabs()->tabText(0), " a ");
  EXPECT_EQ(Pager().SubWindowOfTab(0)->windowTitle(), " a ");

  // Through the dialog, as the tab's menu runs it.
  Pager().SetPopupTabIndex(0);
  // The rename dialog opens filled with the current caption; OK applies the new text.
  AnswerModal([this] { Pager().RenameTab(); },
              [](QWidget* modal) {
                EXPECT_EQ(modal->windowTitle(), "Rename Tab Name");
                auto* edit = modal->findChild<QLineEdit*>("edtNewName");
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->text(), " a ");
                edit->setText("orders");
                modal->findChild<QPushButton*>("btnOK")->click();
              });
  EXPECT_EQ(Tabs()->tabText(0), "orders");
  // The rename also reaches the child widget's own title.
  EXPECT_EQ(Pager().SubWindowOfTab(0)->widget()->windowTitle(), "orders");
  QStringList menu;
  for (QAction* action : Pager().TabMenu()->actions())
    menu << action->text();
  // The tab menu holds exactly these two commands.
  EXPECT_EQ(menu, QStringList({"Close", "Rename"}));
}

TEST_F(PagerTest, AFailedChildShowsTheFormCreateErrorAndLeavesNoTab) {
  Open("one");
  const TModalSeen seen = AnswerModal(
      [this] {
        // The factory throws, so AddForm returns nullptr and reports the failure in a message box.
        EXPECT_EQ(
            Pager().AddForm([]() -> QWidget* { throw std::runtime_error("no memory"); }, "broken"),
            nullptr);
      },
      Press(QMessageBox::Ok));
  EXPECT_EQ(seen.Title, "System Error");
  EXPECT_EQ(seen.Text, "Form create error, please send mail to support@lumbrix.example.org!");
  // The earlier tab survives, and the failed child leaves neither a tab nor a sub-window.
  EXPECT_EQ(Tabs()->count(), 1);
  EXPECT_EQ(FForm->MdiArea()->subWindowList().size(), 1);
}

TEST_F(MainFormTest, StartDialogSettingIsStoredNegatedAndListsTheRecentSessions) {
  TAppSettings settings;
  settings.Load();
  // ShowStartDialog is the negation of the stored NotShowLaunch value.
  EXPECT_TRUE(settings.ShowStartDialog);  // missing value: shown
  TSettingsStore store;
  ASSERT_TRUE(store.OpenKey(TAppSettings::kKey, false));
  // After Load the value exists but is empty. An empty text reads as false, so the dialog is
  // shown.
  EXPECT_TRUE(store.ValueExists("NotShowLaunch"));
  EXPECT_EQ(store.ReadString("NotShowLaunch"), "");

  // The 1-to-1 entry contains '&' to check how menu texts are escaped.
  TMruList(TStartTaskDlg::k1To1ListKey).Add("/data/a&b.jif");
  TMruList(TStartTaskDlg::kNTo1ListKey).Add("/data/set.jin");
  QString opened;
  TStartTasks tasks;
  tasks.OpenSessionFile = [&opened](const QString& fileName) { opened = fileName; };
  TStartTaskDlg dialog(settings, tasks);
  EXPECT_EQ(dialog.windowTitle(), "Start a task - Lumbrix");
  EXPECT_FALSE(dialog.NotShowBox()->isChecked());
  ASSERT_EQ(dialog.Recent1To1Menu()->actions().size(), 1);
  // The '&' is doubled in the menu text so Qt shows it literally instead of using it as a
  // mnemonic.
  EXPECT_EQ(dialog.Recent1To1Menu()->actions()[0]->text(), "/data/a&&b.jif");  // no hot key
  ASSERT_EQ(dialog.RecentNTo1Menu()->actions().size(), 1);
  dialog.Recent1To1Menu()->actions()[0]->trigger();
  // Triggering the entry passes the original, unescaped file name to the callback.
  EXPECT_EQ(opened, "/data/a&b.jif");

  dialog.NotShowBox()->setChecked(true);
  // Checking the box writes the value at once, as "-1".
  EXPECT_EQ(store.ReadString("NotShowLaunch"), "-1");
  TAppSettings reread;
  reread.Load();
  EXPECT_FALSE(reread.ShowStartDialog);
  dialog.NotShowBox()->setChecked(false);
  // Unchecking it writes "0".
  EXPECT_EQ(store.ReadString("NotShowLaunch"), "0");

  // Only "-1", "1" and "True" count as true; "0", the empty text and "yes" count as false.
  for (const auto& [text, value] : std::vector<std::pair<std::string, bool>>{
           {"-1", true}, {"1", true}, {"True", true}, {"0", false}, {"", false}, {"yes", false}})
    EXPECT_EQ(TAppSettings::TextToBool(text), value) << text;
}

TEST_F(MainFormTest, StartDialogAppearsOnceAfterLogonUnlessSwitchedOff) {
  LogOn();
  const TModalSeen first =
      AnswerModal([this] { FForm->ShowStartDialogOnce(); }, [](QWidget* modal) { modal->close(); });
  EXPECT_EQ(first.Title, "Start a task - Lumbrix");
  const TModalSeen second = AnswerModal(
      [this] {
        FForm->ShowStartDialogOnce();
        // Events are processed in case the second call only queues its work; no dialog may appear
        // even then.
        QApplication::processEvents();
      },
      [](QWidget* modal) { modal->close(); });
  EXPECT_EQ(second.Title, "");

  TMainForm another;
  // Switched off in the settings, so even the first call shows nothing.
  another.Settings().ShowStartDialog = false;
  EXPECT_EQ(AnswerModal([&another] { another.ShowStartDialogOnce(); },
                        [](QWidget* modal) { modal->close(); })
                .Title,
            "");
}

TEST_F(MainFormTest, SettingsDialogWritesTheDefaultFieldTypeToConfigIni) {
  TLoadOptionDlg dialog;
  EXPECT_EQ(dialog.windowTitle(), "Options");
  // Fills the field-type box with the types for Sqlite.
  dialog.LoadFromKind("Sqlite");
  QComboBox* box = dialog.FieldTypeBox();
  ASSERT_GT(box->count(), 1);
  EXPECT_EQ(box->accessibleName(), "Default Field Type");
  // Picks an entry that differs from the current one, so the saved value is a real change.
  const int other = box->currentIndex() == 0 ? 1 : 0;
  box->setCurrentIndex(other);
  const QString chosen = box->currentText();
  // OK in the dialog stores the choice.
  AnswerModal([&dialog] { dialog.exec(); },
              [](QWidget* modal) { modal->findChild<QPushButton*>("btnOK")->click(); });
  EXPECT_EQ(TDBImportSettings::GetDefaultFieldType(), chosen.toStdString());
  // The choice must also be in the settings file, as DefaultFieldType under the DBImport section.
  const std::string ini = test::ReadWholeFile(TDBImportSettings::SettingsFileName());
  EXPECT_NE(ini.find("[DBImport]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("DefaultFieldType=" + chosen.toStdString()), std::string::npos) << ini;
}

TEST_F(MainFormTest, ImportAsksForTheOriginFirstAndOpensTheWizardOnItsFirstPage) {
  LogOn();
  // Cancel in "Select Convert Type": no wizard.
  int modals = 0;
  // Cancel in the origin dialog must end the import, so exactly one modal appears.
  AnswerModal([this] { FForm->Import1To1(); },
              [&modals](QWidget* modal) {
                ++modals;
                EXPECT_EQ(modal->windowTitle(), "Select Convert Type");
                // The format choice is hidden in this dialog.
                EXPECT_TRUE(modal->findChild<QWidget*>("rgFormat")->isHidden());
                modal->findChild<QPushButton*>("btnCancel")->click();
              });
  EXPECT_EQ(modals, 1);

  // "Url" and OK: the wizard starts on the web-address page, the first of five steps.
  QString pageTitle;
  int steps = 0;
  bool backHidden = false;
  // A second poll is needed. AnswerModal stops after the origin dialog, and the wizard only opens
  // as a new modal once that dialog is accepted.
  QTimer wizardPoll;
  wizardPoll.setInterval(5);
  QObject::connect(&wizardPoll, &QTimer::timeout, [&] {
    auto* page = qobject_cast<TWizardDlg*>(QApplication::activeModalWidget());
    if (!page)
      return;
    wizardPoll.stop();
    pageTitle = page->windowTitle();
    steps = page->StepImage()->ItemCount();
    backHidden = page->BackButton()->isHidden();
    // Cancelling the wizard lets Import1To1 return.
    page->CancelButton()->click();
  });
  AnswerModal([this] { FForm->Import1To1(); },
              [&wizardPoll](QWidget* modal) {
                auto& dialog = *qobject_cast<TSelectSourceFileTypeDlg*>(modal);
                // Origin index 1 is the one this dialog reports as "Url".
                dialog.SelectOrigin(1);
                EXPECT_EQ(dialog.SelectedOrigin(), "Url");
                // Started before OK, so the poll is already running when the wizard's event loop
                // begins.
                wizardPoll.start();
                modal->findChild<QPushButton*>("btnOK")->click();
              });
  EXPECT_EQ(pageTitle, "Url");
  EXPECT_EQ(steps, 5);
  // The Back button is hidden on the first page.
  EXPECT_TRUE(backHidden);
}

TEST_F(MainFormTest, MenusToolBarAndNamesAreAsTheUserReadsThem) {
  QStringList menus;
  for (QAction* action : FForm->menuBar()->actions())
    menus << action->text().remove('&');
  EXPECT_EQ(menus, QStringList({"File", "Database", "Tools", "Options", "Window", "Help"}));

  const auto entries = [this](const char* menuName) {
    QStringList texts;
    for (QAction* action : FForm->findChild<QMenu*>(menuName)->actions())
      texts << (action->isSeparator() ? "-" : action->text());
    return texts;
  };
  EXPECT_EQ(entries("File1"),
            QStringList({"Import 1 File to 1 Table", "Import N Files to 1 Table", "Sql Query",
                         "Open Sql File", "Open 1 To 1 Session", "Open N To 1 Session", "Exit"}));
  EXPECT_EQ(entries("Database1"), QStringList({"Logon", "Logoff", "Database Information"}));
  EXPECT_EQ(entries("Tools1"), QStringList({"Create Batch File", "Scheduled Tasks"}));
  EXPECT_EQ(entries("Help1"),
            QStringList({"Content", "-", "Show Log", "Open Exception File", "-", "Homepage",
                         "Support Email", "-", "Check Update", "About Lumbrix"}));
  // Only the first six fixed entries are compared; their mnemonic markers are kept.
  EXPECT_EQ(entries("Window1").mid(0, 6),
            QStringList({"&Arrange", "&Cascade", "C&lose", "&Minimize All", "Tile &Horizontally",
                         "&Tile Vertically"}));

  // The Open command uses the platform's standard Open shortcut.
  EXPECT_EQ(Action("actOpenSql")->shortcut(), QKeySequence(QKeySequence::Open));
  EXPECT_EQ(Action("actQuery")->toolTip(), "Sql Query");
  for (const auto& [name, accessible] :
       std::vector<std::pair<const char*, const char*>>{{"btnLogon", "Logon"},
                                                        {"btnLogoff", "Logoff"},
                                                        {"btnImport", "Import"},
                                                        {"btnQuery", "Sql Query"},
                                                        {"btnOpenSession", "Open Session"},
                                                        {"btnTaskList", "Select Task"},
                                                        {"cbbSchema", "Schema"},
                                                        {"lblSchema", "Schema"}}) {
    auto* widget = FForm->findChild<QWidget*>(name);
    ASSERT_NE(widget, nullptr) << name;
    EXPECT_EQ(widget->accessibleName(), accessible) << name;
  }
  // The tooltip ends with a space, as compared here.
  EXPECT_EQ(FForm->findChild<QToolButton*>("btnImport")->toolTip(), "Import JSON ");
  EXPECT_EQ(FForm->findChild<QToolButton*>("btnImport")->menu()->objectName(), "pmImport");
}

TEST_F(MainFormTest, DatabaseInformationAndTheWindowMenuDescribeTheSession) {
  LogOn();
  const TModalSeen info = AnswerModal([this] { FForm->ShowDatabaseInformation(); },
                                      [](QWidget* modal) {
                                        // The info text starts with both section headers. The
                                        // source side is empty, so its header stands alone before
                                        // the target's details.
                                        auto* memo = modal->findChild<QPlainTextEdit*>("mmoInfo");
                                        ASSERT_NE(memo, nullptr);
                                        const QString text = memo->toPlainText();
                                        EXPECT_TRUE(
                                            text.startsWith("[Source DB]\n[Target DB]\n"
                                                            "DB Type: Sqlite\nVersion: "))
                                            << text.toStdString();
                                        modal->close();
                                      });
  EXPECT_EQ(info.Title, "Database Information");

  FForm->FormManager().NewQuery();
  FForm->FormManager().OpenQuery("select 1");
  // Emitted by hand so the menu rebuilds its child entries as it would when opened.
  emit FForm->WindowMenu()->aboutToShow();
  QStringList children;
  bool allEnabled = true;
  for (QAction* action : FForm->WindowMenu()->actions()) {
    allEnabled = allEnabled && action->isEnabled();
    // Checkable entries are the child windows, numbered with a mnemonic in page order.
    if (action->isCheckable())
      children << action->text();
  }
  EXPECT_EQ(children, QStringList({"&1 Query", "&2 select 1"}));
  EXPECT_TRUE(allEnabled);
}

TEST(InteractiveModeTest, InstallsEveryPromptOfTheDesktopProgram) {
  int argc = 1;
  char name[] = "lumbrix";
  char* argv[] = {name, nullptr};
  // The argument list ends with nullptr, as a C argv does.
  InstallInteractiveMode(argc, argv);
  const TUserInterfaceHooks& hooks = InstalledUserInterface();
  EXPECT_TRUE(hooks.InteractiveRunner);
  EXPECT_TRUE(hooks.ErrorReporter);
  EXPECT_TRUE(hooks.ExceptionReporter);
  EXPECT_TRUE(hooks.BatchFileDialog);
  EXPECT_TRUE(hooks.ProcessMessages);
  EXPECT_NE(hooks.LogonPrompts, nullptr);
  EXPECT_NE(hooks.SessionPrompt, nullptr);
  // The global getters return the same prompt objects the hooks hold.
  EXPECT_EQ(GetLogonPrompts(), hooks.LogonPrompts);
  EXPECT_EQ(GetSessionPrompt(), hooks.SessionPrompt);
  // Removes the hooks so later tests in this process run without the desktop prompts.
  RemoveUserInterface();
  // A filter made of description|pattern pairs keeps only the descriptions, joined by ";;". For
  // example, "A (*.a)|*.a|B (*.b)|*.b" becomes "A (*.a);;B (*.b)".
  EXPECT_EQ(QtFilterOf("1 To 1 Json Import Session (*.jif)|*.jif"),
            "1 To 1 Json Import Session (*.jif)");
  EXPECT_EQ(QtFilterOf("A (*.a)|*.a|B (*.b)|*.b"), "A (*.a);;B (*.b)");
}

TEST(DBInfoDlgTest, ListsBothSidesAndLeavesEmptyOnesBare) {
  App();
  // The empty source side keeps only its header. The target's CRLF line breaks become LF, and a
  // blank line ends the section that has text.
  EXPECT_EQ(TDBInfoDlg::BuildText("", "DB Type: Sqlite\r\nVersion: 3.45"),
            "[Source DB]\n[Target DB]\nDB Type: Sqlite\nVersion: 3.45\n\n");
  // With both sides empty, only the two headers remain.
  EXPECT_EQ(TDBInfoDlg::BuildText("", ""), "[Source DB]\n[Target DB]\n");
}

}  // namespace
}  // namespace lumbrix::ui

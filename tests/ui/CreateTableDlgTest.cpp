// lumbrix-test-labels: gui sqlite
// lumbrix-test-libs: lumbrix_ui
// The "Create Table" dialog over a real SQLite file: creating through the core's commands,
// the refusals with their messages, the view-only mode and the SQL view.
#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "app/UserInterface.h"
#include "base/IniFile.h"
#include "db/dictionary/DBDictionary.h"
#include "db/dictionary/TableInfo.h"
#include "db/factory/DBObjectFactory.h"
#include "db/factory/SqlExecutor.h"
#include "db/logon/DBLogon.h"
#include "db/tablecreate/CreateTableCommand.h"
#include "db/tablecreate/TableCreator.h"
#include "support/QtTestApp.h"
#include "support/TestSupport.h"
#include "ui/dialogs/CreateTableColumnsModel.h"
#include "ui/dialogs/CreateTableDlg.h"
#include "ui/dialogs/CreateTableForm.h"
#include "ui/dialogs/CreateTableIndexesModel.h"
#include "ui/dialogs/SqlMessageForm.h"

namespace lumbrix::ui {
namespace {

using M = TCreateTableColumnsModel;
using I = TCreateTableIndexesModel;

// Runs action on the next modal window of type T once it is up; the modal loop keeps the
// timer going.
template <class T>
void WhenModal(std::function<void(T&)> action) {
  // The timer has no parent and deletes itself once the window is found; it polls every 10 ms
  // because the window only appears after the caller has entered the call that opens it modally.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
    // Before the window is up, activeModalWidget is null or another class, qobject_cast gives
    // null, and the timer simply fires again.
    if (T* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
      // The timer stops before action runs because action may open a nested modal loop, as the SQL
      // message form does, and a timer still running would fire there and run action a second
      // time.
      timer->stop();
      timer->deleteLater();
      action(*window);
    }
  });
  timer->start(10);
}

// A SQLite database file in a temporary folder, logged on through the Sqlite kind.
class TSqliteDatabase {
 public:
  // FDir is declared before FFactory, so the temporary folder exists before the factory is built
  // and is removed only after the factory is gone; create.db does not exist yet when this logon
  // runs.
  TSqliteDatabase() : FFactory("Sqlite") {
    TIniFile ini(FDir.File("logon.jif"));
    ini.WriteString("TargetDB", "DBType", "Sqlite");
    ini.WriteString("TargetDB", "Database", FDir.File("create.db"));
    ini.WriteString("TargetDB", "CreateDB", "1");
    EXPECT_TRUE(FFactory.GetLogon().LogonViaIni(FDir.File("logon.jif"), "TargetDB"));
  }
  TDBObjectFactory& Factory() { return FFactory; }
  // Asks the dictionary anew on each call, so tables created after construction are seen.
  std::vector<std::string> Tables() { return FFactory.GetDictionary().GetTables(""); }
  bool HasTable(const std::string& name) {
    for (const std::string& table : Tables())
      if (table == name)
        return true;
    return false;
  }

 private:
  // Declared first so it is destroyed last, after the factory has released the database file
  // inside it.
  test::TempDir FDir;
  TDBObjectFactory FFactory;
};

// Settings (the default field type) come from a home folder of the test's own.
class CreateTableDlgTest : public ::testing::Test {
 protected:
  // FHome is built with the fixture, before SetUp, so the startup reads its settings from the
  // test's own home folder.
  void SetUp() override { RunUnitStartup(); }
  test::ScopedUserHome FHome;
};

// Pairs keep their order as grid rows; an empty type leaves the choice to the dialog, which gives
// varchar(255) (see GridRulesFollowTheProposalAndTheChecks).
TNameValueList Proposal(std::initializer_list<std::pair<const char*, const char*>> columns) {
  TNameValueList list;
  for (const auto& [name, type] : columns)
    list.Add(name, type);
  return list;
}

// A prepared dialog on the given creator with its messages captured instead of shown.
struct TPreparedDialog {
  // The setters come before Prepare, which builds the form from them; the message showers are
  // installed on the form Prepare made, and the table name defaults to "orders".
  TPreparedDialog(TTableCreator& creator, const TNameValueList& proposal,
                  TDBDictionary* dictionary = nullptr, const std::string& table = "orders") {
    Dialog.SetTableCreator(&creator);
    Dialog.SetDictionary(dictionary);
    Dialog.SetTableName(table);
    Dialog.SetFieldTypes(proposal);
    Dialog.Prepare();
    // The lambdas hold this, so a TPreparedDialog must stay where it was built and must not be
    // copied or moved while the form can still show messages.
    Form().SetMessageShower([this](const QString& message) { Messages << message; });
    Form().SetSqlMessageShower([this](TSqlMessageForm& form) {
      SqlMessages << form.Message();
      SqlErrors << form.IsError();
      Sqls << form.Sql();
    });
  }
  TCreateTableForm& Form() { return *Dialog.Form(); }
  template <class T>
  T* Child(const char* name) {
    return Form().findChild<T*>(QString::fromLatin1(name));
  }
  // Clicks the real button so the form's whole OK path runs: checks, creation and messages.
  void ClickOk() { Child<QAbstractButton>("OKBtn")->click(); }

  TCreateTableDlg Dialog;
  QStringList Messages, SqlMessages, Sqls;
  QList<bool> SqlErrors;
};

// Execute opens the form modally and blocks until it closes, so all form input is queued through
// WhenModal before the call.
TEST_F(CreateTableDlgTest, NewTableCreatorCreatesTheDesignedTable) {
  TSqliteDatabase db;
  std::vector<TWindowClass> classes;
  AppendCreateTableWindowClass(classes);
  TUserInterfaceGuard guard({.WindowClasses = classes});
  QString sqlMessage;
  bool sqlError = true;
  WhenModal<TCreateTableForm>([&](TCreateTableForm& form) {
    form.findChild<QLineEdit*>("edtTableName")->setText("people");
    TCreateTableController& controller = form.Controller();
    M& columns = form.ColumnsModel();
    // The two inserts give the two rows filled below as rows 0 and 1.
    controller.InsertColumnRow(-1);
    controller.InsertColumnRow(0);
    columns.setData(columns.index(0, M::colFieldName), "ID");
    columns.setData(columns.index(0, M::colDataType), "integer");
    // Not Null is set before Primary Key; the grid-rules test shows that clearing Not Null also
    // clears Primary Key and Auto Increment.
    columns.SetFlag(0, M::colNotNull, true);
    columns.SetFlag(0, M::colPrimaryKey, true);
    columns.setData(columns.index(1, M::colFieldName), "NAME");
    columns.setData(columns.index(1, M::colDataType), "varchar(255)");
    columns.setData(columns.index(1, M::colDefault), "nobody");
    columns.SetFlag(1, M::colNotNull, true);
    controller.InsertIndexRow(-1);
    I& indexes = form.IndexesModel();
    indexes.setData(indexes.index(0, I::colIndexName), "IX_NAME");
    indexes.setData(indexes.index(0, I::colColumns), "NAME");
    indexes.setData(indexes.index(0, I::colIndexType), "UNIQUE");
    // Registered inside the form's loop and before OK, because OK opens the SQL message form
    // modally, and that form's loop must find the action already waiting.
    WhenModal<TSqlMessageForm>([&](TSqlMessageForm& message) {
      sqlMessage = message.Message();
      sqlError = message.IsError();
      message.accept();
    });
    form.findChild<QAbstractButton*>("OKBtn")->click();
  });
  ASSERT_TRUE(TNewTableCreator::Execute(db.Factory()));
  EXPECT_EQ(sqlMessage.toStdString(), "Table created.");
  EXPECT_FALSE(sqlError);
  ASSERT_TRUE(db.HasTable("people"));
  // Only ID is given; the row can only be stored because NAME, though not null, has the default
  // "nobody".
  db.Factory().GetSqlExecutor().Execute("insert into people (ID) values (7)");
  const auto info = db.Factory().GetDictionary().GetTableInfo("", "people");
  EXPECT_EQ(info->FFieldNames, (std::vector<std::string>{"ID", "NAME"}));
  // The dictionary reports set flags as "-1".
  EXPECT_EQ(info->FPrimaryKey.Value("ID"), "-1");
  EXPECT_EQ(info->FNotNull.Value("NAME"), "-1");
  // The stored index name has the table name appended: the designed "IX_NAME" on table people is
  // found as "IX_NAME_people".
  EXPECT_EQ(info->FIndexKinds.Value("IX_NAME_people"), "UNIQUE");
}

struct TRefusalCase {
  const char* Name;
  std::string TableName;
  std::function<void(TCreateTableForm&)> Edit;
  std::string Message;
  int Tab;  // 0 "Columns", 1 "Indexes", -1 the table name
  // With Row -1 only the tab is checked and Column is not read.
  int Row, Column;
};

void SetCell(M& model, int row, int column, const char* text) {
  model.setData(model.index(row, column), text);
}

void AddIndex(TCreateTableForm& form, const char* name, const char* columns) {
  // InsertIndexRow returns the row it inserted; passing rowCount appends after the last row.
  const int row = form.Controller().InsertIndexRow(form.IndexesModel().rowCount());
  form.IndexesModel().setData(form.IndexesModel().index(row, I::colIndexName), name);
  form.IndexesModel().setData(form.IndexesModel().index(row, I::colColumns), columns);
}

TEST_F(CreateTableDlgTest, RefusesEachInvalidInputWithItsMessage) {
  auto none = [](TCreateTableForm&) {};
  // Every case starts from five columns A to E on a DB2 creator; messages count rows from 1, so
  // grid row 1 is "Row: 2", and setting row 4 to "B" clashes with row 1, reported as rows 2 and 5
  // with focus on the later row 4.
  const std::vector<TRefusalCase> cases = {
      {"EmptyTableName", "  ", none, "Please input Table Name", -1, -1, 0},
      {"BadTableName", "a$b", none, "Table Name can not contain char \" $  \".", -1, -1, 0},
      {"NoField", "t",
       [](TCreateTableForm& f) {
         // Rows are removed from the end so the indices still to be removed stay valid.
         for (int i = f.ColumnsModel().rowCount() - 1; i >= 0; --i)
           f.ColumnsModel().RemoveRow(i);
       },
       "No Field, Please add", 0, -1, 0},
      {"EmptyFieldName", "t", [](TCreateTableForm& f) { SetCell(f.ColumnsModel(), 1, 0, " "); },
       "Please input Field Name, Row: 2", 0, 1, M::colFieldName},
      {"BadFieldName", "t", [](TCreateTableForm& f) { SetCell(f.ColumnsModel(), 0, 0, "a#b"); },
       "Field Name can not contain char \" #  \". Row: 1", 0, 0, M::colFieldName},
      {"EmptyType", "t",
       [](TCreateTableForm& f) { SetCell(f.ColumnsModel(), 2, M::colDataType, ""); },
       "Please select Data Type, Row: 3", 0, 2, M::colDataType},
      {"KeyOnLongVarchar", "t",
       [](TCreateTableForm& f) {
         // A key on long varchar is refused on the Primary Key cell, not on the type cell.
         SetCell(f.ColumnsModel(), 0, M::colDataType, "long varchar");
         f.ColumnsModel().SetFlag(0, M::colPrimaryKey, true);
       },
       "can not set primary key to data type long varchar", 0, 0, M::colPrimaryKey},
      {"DuplicateColumn", "t", [](TCreateTableForm& f) { SetCell(f.ColumnsModel(), 4, 0, "B"); },
       "Duplicate column name \"B\" at row 2 and row 5", 0, 4, M::colFieldName},
      {"EmptyIndexName", "t", [](TCreateTableForm& f) { AddIndex(f, "", "A"); },
       "Please input Index Name, Row: 1", 1, 0, I::colIndexName},
      {"BadIndexName", "t", [](TCreateTableForm& f) { AddIndex(f, "i$x", "A"); },
       "Index Name can not contain char \" $  \". Row: 1", 1, 0, I::colIndexName},
      {"EmptyIndexColumns", "t", [](TCreateTableForm& f) { AddIndex(f, "IX", " "); },
       "Please input Columns, Row: 1", 1, 0, I::colColumns},
      {"DuplicateIndex", "t",
       [](TCreateTableForm& f) {
         // The second index gets the same name, so the refusal points at grid row 1, the later of
         // the two.
         AddIndex(f, "IX", "A");
         AddIndex(f, "IX", "B");
       },
       "Duplicate index name \"IX\" at row 1 and row 2", 1, 1, I::colIndexName},
  };
  // Each case gets a fresh creator and dialog, so no edit or message carries over into the next
  // case.
  for (const TRefusalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDB2TableCreator creator;
    TPreparedDialog d(creator, Proposal({{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}, {"E", ""}}));
    d.Child<QLineEdit>("edtTableName")->setText(QString::fromStdString(c.TableName));
    c.Edit(d.Form());
    d.ClickOk();
    // Exactly one message: the checks stop at the first rule that fails.
    ASSERT_EQ(d.Messages.size(), 1);
    EXPECT_EQ(d.Messages.front().toStdString(), c.Message);
    EXPECT_TRUE(d.SqlMessages.isEmpty());
    EXPECT_FALSE(d.Form().Created());
    // The table-name cases give focus to the name edit, so there is no tab or cell to check.
    if (c.Tab < 0)
      continue;
    auto* tabs = d.Child<QTabWidget>("pcTable");
    EXPECT_EQ(tabs->currentIndex(), c.Tab);
    if (c.Row < 0)
      continue;
    // Tab 0 is the columns grid and tab 1 the indexes grid.
    auto* grid = d.Child<QTableView>(c.Tab == 0 ? "grdColumns" : "grdIndexes");
    EXPECT_EQ(grid->currentIndex().row(), c.Row);
    EXPECT_EQ(grid->currentIndex().column(), c.Column);
  }
}

TEST_F(CreateTableDlgTest, FailedCreationShowsTheErrorAndStaysOpen) {
  TSqliteDatabase db;
  // The table already exists, so the create statement sent by the creator fails in SQLite itself,
  // after all the form's checks have passed.
  db.Factory().GetSqlExecutor().Execute("create table ORDERS (X integer)");
  TSqliteTableCreator creator;
  creator.SetSqlExecutor(&db.Factory().GetSqlExecutor());
  TPreparedDialog d(creator, Proposal({{"id", "integer"}}), &db.Factory().GetDictionary(),
                    "ORDERS");
  // Shown first, so that isVisible at the end shows the form stayed open after the failure.
  d.Form().show();
  d.ClickOk();
  ASSERT_EQ(d.SqlMessages.size(), 1);
  EXPECT_TRUE(d.SqlMessages.front().startsWith("Table create failed.\n"));
  EXPECT_TRUE(d.SqlMessages.front().contains("already exists"));
  EXPECT_TRUE(d.SqlErrors.front());
  // The failed statement is handed to the SQL message form with the table name quoted.
  EXPECT_TRUE(d.Sqls.front().startsWith("create table \"ORDERS\""));
  EXPECT_FALSE(d.Form().Created());
  EXPECT_TRUE(d.Form().isVisible());
  // Nothing was created, so the created table name stays empty.
  EXPECT_EQ(d.Dialog.GetCreatedTableName(), "");
}

TEST_F(CreateTableDlgTest, ViewOnlyShowsTheStructureAndCreatesNothing) {
  TSqliteDatabase db;
  db.Factory().GetSqlExecutor().Execute(
      "create table items (ID integer primary key, LABEL varchar(40) not null default 'x', "
      "NOTE text);\ncreate index IX_LABEL on items (LABEL)");
  // The structure comes back from SQLite's dictionary and is handed in as table info, not as a
  // proposal.
  const auto info = db.Factory().GetDictionary().GetTableInfo("", "items");
  TSqliteTableCreator creator;
  creator.SetSqlExecutor(&db.Factory().GetSqlExecutor());
  TCreateTableDlg dialog;
  dialog.SetViewOnly(true);
  dialog.SetTableCreator(&creator);
  dialog.SetDictionary(&db.Factory().GetDictionary());
  dialog.SetTableInfo(*info);
  dialog.Prepare();
  TCreateTableForm& form = *dialog.Form();
  int sqlMessages = 0;
  form.SetSqlMessageShower([&](TSqlMessageForm&) { ++sqlMessages; });
  EXPECT_EQ(form.GetTableName().toStdString(), "items");
  const M& columns = form.ColumnsModel();
  ASSERT_EQ(columns.rowCount(), 3);
  EXPECT_EQ(columns.Row(0).FieldName.toStdString(), "ID");
  EXPECT_TRUE(columns.Row(0).PrimaryKey);
  EXPECT_EQ(columns.Row(1).DataType.toStdString(), "varchar(40)");
  EXPECT_TRUE(columns.Row(1).NotNull);
  EXPECT_EQ(form.IndexesModel().rowCount(), 1);
  EXPECT_EQ(form.IndexesModel().Row(0).Columns.toStdString(), "LABEL");
  EXPECT_TRUE(form.findChild<QComboBox*>("cbbSchema")->isHidden());  // SQLite has none
  EXPECT_TRUE(form.findChild<QToolButton*>("btnInsertColumn")->isHidden());
  EXPECT_TRUE(form.findChild<QToolButton*>("btnDeleteIndex")->isHidden());
  // View-only cells lack the editable flag.
  EXPECT_FALSE(columns.flags(columns.index(0, M::colFieldName)) & Qt::ItemIsEditable);

  // Fires inside ShowModal's loop; in view-only mode OK only closes the dialog, so ShowModal gives
  // false, no SQL message is shown and the database still holds only items.
  QTimer::singleShot(0, &form, [&form] { form.findChild<QAbstractButton*>("OKBtn")->click(); });
  EXPECT_FALSE(dialog.ShowModal());
  EXPECT_EQ(sqlMessages, 0);
  EXPECT_EQ(db.Tables(), (std::vector<std::string>{"items"}));
}

TEST_F(CreateTableDlgTest, CancelCreatesNothing) {
  TSqliteDatabase db;
  TSqliteTableCreator creator;
  creator.SetSqlExecutor(&db.Factory().GetSqlExecutor());
  TPreparedDialog d(creator, Proposal({{"id", "integer"}}), &db.Factory().GetDictionary());
  // Cancel clicked inside ShowModal's loop closes the dialog without creating anything.
  QTimer::singleShot(0, &d.Form(), [&d] { d.Child<QAbstractButton>("CancelBtn")->click(); });
  EXPECT_FALSE(d.Dialog.ShowModal());
  EXPECT_EQ(d.Dialog.GetCreatedTableName(), "");
  EXPECT_TRUE(d.SqlMessages.isEmpty());
  EXPECT_TRUE(db.Tables().empty());
}

TEST_F(CreateTableDlgTest, SqlViewShowsTheCreatorsStatement) {
  TSqliteTableCreator creator;
  // No executor is set: the SQL view only builds the statement text and runs nothing.
  TPreparedDialog d(creator, Proposal({{"id", "integer"}, {"name", ""}}));
  d.Form().ColumnsModel().SetFlag(0, M::colNotNull, true);
  d.Form().ColumnsModel().SetFlag(0, M::colPrimaryKey, true);
  // The button's caption names the view currently shown: "View Form" while the grids are up, "View
  // SQL" after switching.
  auto* button = d.Child<QToolButton>("btnChangeView");
  EXPECT_EQ(button->text().toStdString(), "View Form");
  // Action 0 switches to the SQL view and action 1 back to the form.
  button->menu()->actions().at(0)->trigger();
  EXPECT_EQ(button->text().toStdString(), "View SQL");
  EXPECT_TRUE(d.Form().SqlViewShown());
  EXPECT_TRUE(d.Child<QWidget>("pnlDesign")->isHidden());
  // Worked example: "id" with Not Null and Primary Key gives "integer not null" plus a pk_orders
  // constraint; "name" with an empty type gets varchar(255); lines are joined with CR LF.
  EXPECT_EQ(d.Child<QsciScintilla>("synSql")->text().toStdString(),
            "create table \"orders\" (\r\n\"id\" integer not null ,\r\n\"name\" varchar(255),"
            "\r\nCONSTRAINT \"pk_orders\" PRIMARY KEY(\"id\")\r\n)");
  button->menu()->actions().at(1)->trigger();
  EXPECT_EQ(button->text().toStdString(), "View Form");
  EXPECT_FALSE(d.Form().SqlViewShown());
}

TEST_F(CreateTableDlgTest, GridRulesFollowTheProposalAndTheChecks) {
  TDB2TableCreator creator;
  // The proposal's names are made usable: "a b" becomes "A_B", the second "A_B" gets "_2" to stay
  // unique, an empty type becomes varchar(255), and with this DB2 creator the table "orders" is
  // shown as "ORDERS".
  TPreparedDialog d(creator, Proposal({{"a b", "integer"}, {"A_B", "date"}, {"note", ""}}));
  M& columns = d.Form().ColumnsModel();
  ASSERT_EQ(columns.rowCount(), 3);
  EXPECT_EQ(columns.Row(0).FieldName.toStdString(), "A_B");
  EXPECT_EQ(columns.Row(1).FieldName.toStdString(), "A_B_2");
  EXPECT_EQ(columns.Row(2).DataType.toStdString(), "varchar(255)");
  EXPECT_EQ(d.Form().GetTableName().toStdString(), "ORDERS");

  auto* mode = d.Child<QComboBox>("cbbFieldTypeMode");
  ASSERT_EQ(mode->itemText(0).toStdString(), "Auto Detect");
  // Picking a type in the mode box sets it on every row; going back to index 0, "Auto Detect",
  // restores the proposal's own types.
  mode->setCurrentIndex(mode->findText("clob"));
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(columns.Row(row).DataType.toStdString(), "clob");
  mode->setCurrentIndex(0);
  EXPECT_EQ(columns.Row(0).DataType.toStdString(), "integer");
  EXPECT_EQ(columns.Row(1).DataType.toStdString(), "date");

  // Check states are set through CheckStateRole, as a click in the grid would set them.
  columns.setData(columns.index(0, M::colNotNull), Qt::Checked, Qt::CheckStateRole);
  columns.setData(columns.index(0, M::colPrimaryKey), Qt::Checked, Qt::CheckStateRole);
  columns.setData(columns.index(0, M::colAutoIncrement), Qt::Checked, Qt::CheckStateRole);
  columns.setData(columns.index(0, M::colNotNull), Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_FALSE(columns.Row(0).PrimaryKey);
  EXPECT_FALSE(columns.Row(0).AutoIncrement);

  auto* grid = d.Child<QTableView>("grdColumns");
  // With no current cell, Delete Column refuses with a message and removes nothing.
  grid->setCurrentIndex(QModelIndex());
  d.Child<QAbstractButton>("btnDeleteColumn")->click();
  EXPECT_EQ(d.Messages, QStringList{"Please select the COLUMN you want to delete."});
  EXPECT_EQ(columns.rowCount(), 3);
  grid->setCurrentIndex(columns.index(0, 0));
  // Insert puts a blank row below the current row 0 and moves the current cell to it, so the
  // following delete removes that blank row and "A_B_2" is back at row 1.
  d.Child<QAbstractButton>("btnInsertColumn")->click();
  EXPECT_EQ(columns.rowCount(), 4);
  EXPECT_TRUE(columns.Row(1).FieldName.isEmpty());
  EXPECT_EQ(grid->currentIndex().row(), 1);
  d.Child<QAbstractButton>("btnDeleteColumn")->click();
  EXPECT_EQ(columns.Row(1).FieldName.toStdString(), "A_B_2");
  // With no index rows, Delete Index adds no message, so the count stays at the one from the
  // refused column delete.
  d.Child<QAbstractButton>("btnDeleteIndex")->click();  // no rows: nothing to say
  EXPECT_EQ(d.Messages.size(), 1);
}

TEST_F(CreateTableDlgTest, NamedControlsCarryTheirCaptions) {
  TDB2TableCreator creator;
  TPreparedDialog d(creator, Proposal({{"a", ""}}));
  EXPECT_EQ(d.Form().windowTitle().toStdString(), "Create Table");
  const std::vector<std::pair<const char*, const char*>> names = {
      {"edtTableName", "Table Name"},
      {"cbbSchema", "Schema"},
      {"cbbFieldTypeMode", "Field Type"},
      {"grdColumns", "Columns"},
      {"grdIndexes", "Indexes"},
      {"btnInsertColumn", "Insert Column"},
      {"btnDeleteColumn", "Delete Column"},
      {"btnChangeView", "View Form"},
      {"OKBtn", "OK"},
      {"CancelBtn", "Cancel"}};
  for (const auto& [object, caption] : names) {
    SCOPED_TRACE(object);
    // Controls are found by object name, and each must carry its caption as accessible name.
    QWidget* widget = d.Child<QWidget>(object);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->accessibleName().toStdString(), caption);
  }
  EXPECT_EQ(d.Child<QLabel>("lblFieldTypeMode")->text().toStdString(), "Field Type ");
  const auto* model = &d.Form().ColumnsModel();
  std::vector<std::string> headers;
  // Header texts are compared as the model gives them, trailing spaces included.
  for (int i = 0; i < model->columnCount(); ++i)
    headers.push_back(model->headerData(i, Qt::Horizontal).toString().toStdString());
  EXPECT_EQ(headers, (std::vector<std::string>{"Field Name", "Data Type", "Default ", "Not Null",
                                               "Primary Key", "Auto Increament"}));
}

}  // namespace
}  // namespace lumbrix::ui

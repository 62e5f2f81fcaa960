// lumbrix-test-labels: gui sqlite
// lumbrix-test-libs: lumbrix_ui
// The target table page and its field map over a real SQLite file and a real JSON source:
// the table list, the update key, the automatic mapping, the field guessed when picked,
// every refusal of "Next", a table created from the source, and a field map saved and
// loaded again; the child tables the arrays of the records go into, as the run names them,
// with their choices saved and loaded again, and the columns of those arrays left out of the
// field map.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "base/IniFile.h"
#include "db/destoptions/TableDestOptions.h"
#include "db/factory/DBConvertObjectFactory.h"
#include "db/factory/DBObjectFactory.h"
#include "db/factory/SqlExecutor.h"
#include "db/logon/DBLogon.h"
#include "db/tablecreate/TableCreator.h"
#include "db/writer/ChildTableNames.h"
#include "source/json/JsonSourceOptions.h"
#include "support/ChildTablesExample.h"
#include "support/QtTestApp.h"
#include "support/TestSupport.h"
#include "ui/dialogs/CreateTableColumnsModel.h"
#include "ui/dialogs/CreateTableForm.h"
#include "ui/dialogs/SqlMessageForm.h"
#include "ui/pages/FieldMapModel.h"
#include "ui/pages/FieldMapUIPackage.h"
#include "ui/pages/FieldMapView.h"
#include "ui/pages/PageMessage.h"
#include "ui/pages/SetTableDlg.h"
#include "ui/pages/TableDestController.h"
#include "ui/pages/TableDestUIPackage.h"
#include "ui/pages/TableFieldMapController.h"

// Readable failures for Qt texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace lumbrix::ui {
namespace {

using M = TFieldMapModel;

// Runs action on the next modal window of type T once it is up.
template <class T>
void WhenModal(std::function<void(T&)> action) {
  // A modal window blocks in its own event loop until it closes, so the action is run from a timer
  // that polls every 10 ms inside that loop. It must be set up before the click that opens the
  // window. The timer is on the heap and deletes itself later, once it has found the window.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
    // qobject_cast gives null when no modal window is up or when it is of another type, so the
    // timer keeps polling.
    if (T* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
      // Stopped before the action runs, so the action runs only once even if the window stays
      // open.
      timer->stop();
      timer->deleteLater();
      action(*window);
    }
  });
  timer->start(10);
}

// A SQLite file published as the application's destination database.
class TPublishedSqlite {
 public:
  // Writes a logon file beside the database, with CreateDB set to "1", logs on with it and
  // publishes the factory and converter as the destination that the page reads.
  explicit TPublishedSqlite(const std::string& database) : FFactory("Sqlite") {
    TIniFile ini(database + ".jif");
    ini.WriteString("TargetDB", "DBType", "Sqlite");
    ini.WriteString("TargetDB", "Database", database);
    ini.WriteString("TargetDB", "CreateDB", "1");
    EXPECT_TRUE(FFactory.GetLogon().LogonViaIni(database + ".jif", "TargetDB"));
    // The converter works on the factory's connection; FConvert is declared after FFactory, so it
    // is destroyed first.
    FConvert.SetConnection(&FFactory.GetConnection());
    GlobalDestDBObjectFactory = &FFactory;
    GlobalDestConvertObjectFactory = &FConvert;
  }
  // Clears the globals so nothing points at the factory once it is destroyed.
  ~TPublishedSqlite() {
    GlobalDestDBObjectFactory = nullptr;
    GlobalDestConvertObjectFactory = nullptr;
  }
  void Exec(const std::string& statement) { FFactory.GetSqlExecutor().Execute(statement); }
  TDBObjectFactory& Factory() { return FFactory; }

 private:
  TDBObjectFactory FFactory;
  TDBConvertObjectFactory FConvert;
};

// The target page wired as the wizard wires it: options bound, packages bound to the page,
// controllers initialised, and a target change rebuilding the field map.
struct TTargetPage {
  // Both packages take the same page, so the table controls and the field map grid share one
  // TSetTableDlg. Each controller gets its options before Init.
  TTargetPage(TTableDestOptions& dest, TSourceOptions& source) {
    DestPackage.BindComponents(&Page);
    MapPackage.BindComponents(&Page);
    Dest.SetOptions(&dest);
    Dest.SetSourceOptions(&source);
    Map.SetSourceOptions(&source);
    Map.SetDestOptions(&dest);
    // The lambda keeps this, so a TTargetPage must stay where it was built.
    Dest.SetOnChange([this](QObject*) {
      ++DestChanges;
      Map.DestChanged();
    });
    Dest.Init(&DestPackage);
    Map.Init(&MapPackage);
  }
  // The user picks a table in the box.
  void ChooseTable(const QString& name) {
    Page.TableBox()->setCurrentIndex(Page.TableBox()->findText(name));
  }
  void ChooseLoadType(const QString& type) {
    Page.LoadTypeBox()->setCurrentIndex(Page.LoadTypeBox()->findText(type));
  }
  // "Next" on the target page.
  bool Next() { return Dest.Validate() && Map.Validate(); }
  // One entry per row of the field map, and an empty string where a row has no table field.
  std::vector<std::string> MappedFields() const {
    std::vector<std::string> fields;
    for (int row = 0; row < Page.FieldsModel().rowCount(); ++row)
      fields.push_back(Page.FieldsModel().GetTableField(row).toStdString());
    return fields;
  }
  // The child tables listed, as "path|table|exists".
  QStringList ChildTables() const {
    // Columns 0, 1 and 2 hold the array path, the table name and whether that table exists.
    const QTableWidget* grid = Page.ChildTablesGrid();
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row)
      rows << grid->item(row, 0)->text() + "|" + grid->item(row, 1)->text() + "|" +
                  grid->item(row, 2)->text();
    return rows;
  }
  QStringList Items(QComboBox* box) const {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
      items << box->itemText(i);
    return items;
  }

  TSetTableDlg Page;
  TTableDestUIPackage DestPackage;
  TFieldMapUIPackage MapPackage;
  TTableDestController Dest;
  TTableFieldMapController Map;
  int DestChanges = 0;
};

class SetTableDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunUnitStartup();
    // TPublishedSqlite publishes itself as the destination, so it must exist before any page is
    // built.
    FDatabase = std::make_unique<TPublishedSqlite>(FDir.File("target.db"));
    // "named" matches the source by name, with a_b for "a.b" and one field more; "position" has as
    // many fields as the source has columns; "four" has one more; "orders" has a primary key and a
    // single-column unique index for ordering the update keys.
    FDatabase->Exec("create table named (id integer, a_b varchar(20), day date, extra text)");
    FDatabase->Exec("create table position (p1 integer, p2 text, p3 text)");
    FDatabase->Exec("create table four (w integer, x text, y text, z text)");
    FDatabase->Exec(
        "create table orders (id integer, email varchar(50), qty integer, code varchar(10) "
        "not null primary key)");
    FDatabase->Exec("create unique index ux_orders_email on orders (email)");
    // Two records with the columns id, a.b and day; the day values are dates, from which the page
    // guesses a format.
    test::WriteWholeFile(FDir.File("source.json"),
                         "{\"id\":1,\"a.b\":\"x\",\"day\":\"2020-01-15\"}\n"
                         "{\"id\":2,\"a.b\":\"y\",\"day\":\"2020-02-29\"}\n");
    // Refresh reads the new file, so the pages built in the tests see its columns.
    FSource.SetSourceFile(FDir.File("source.json"));
    FSource.Refresh();
    FDest = std::make_unique<TTableDestOptions>();
  }
  void TearDown() override {
    FDest.reset();
    FDatabase.reset();
  }

  // The orders of the child-table examples as the source, into table "shop" whose tags
  // table exists already.
  void UseOrders() {
    FDatabase->Exec("create table shop (id integer, customer text)");
    // shop_tags exists with these columns, so the tags array is listed with "Yes" while the other
    // child tables are listed with "No".
    FDatabase->Exec("create table shop_tags (ROOT_ID integer, IDX1 integer, VALUE text)");
    test::WriteWholeFile(FDir.File("orders.json"), test::kOrdersFirstLoad);
    FSource.SetSourceFile(FDir.File("orders.json"));
    FSource.Refresh();
  }
  // The name the run gives the table of an array of "shop".
  static QString RunName(const char* path) {
    // Uses the same TChildTableNames and SQLite table creator a run uses, so the tests compare
    // against the run's names instead of fixed strings.
    const std::unique_ptr<TTableCreator> creator = TDBObjectFactory::CreateTableCreator("Sqlite");
    return QString::fromStdString(TChildTableNames(creator.get()).TableName("shop", path));
  }

  test::ScopedUserHome FHome;
  test::TempDir FDir;
  std::unique_ptr<TPublishedSqlite> FDatabase;
  TJsonSourceOptions FSource;
  std::unique_ptr<TTableDestOptions> FDest;
  QStringList FMessages;
  // Gathers each message the page would show, so a test can compare their texts in order.
  TPageMessageCapture FCapture{[this](QWidget*, const QString& message) { FMessages << message; }};
};

TEST_F(SetTableDlgTest, ListsTablesWithoutSchemaBox) {
  TTargetPage target(*FDest, FSource);
  TSetTableDlg& page = target.Page;
  // SQLite has no schemas, so the schema box and its label stay hidden.
  EXPECT_TRUE(page.SchemaBox()->isHidden());
  EXPECT_TRUE(page.findChild<QLabel*>("lblDestSchema")->isHidden());
  // Tables come in name order and none is chosen at the start; building the page reports no
  // change.
  EXPECT_EQ(target.Items(page.TableBox()), (QStringList{"four", "named", "orders", "position"}));
  EXPECT_EQ(page.TableBox()->currentIndex(), -1);
  EXPECT_EQ(page.LoadTypeBox()->currentText(), "Append");
  EXPECT_TRUE(page.UpdateKeyBox()->isHidden());
  EXPECT_EQ(target.DestChanges, 0);

  // The controls carry their captions for screen readers.
  EXPECT_EQ(page.TableBox()->accessibleName(), "Table");
  EXPECT_EQ(page.NewTableButton()->accessibleName(), "Create New Table");
  EXPECT_EQ(page.NewTableButton()->toolTip(), "Create New Table");
  EXPECT_EQ(page.RefreshTablesButton()->toolTip(), "Refresh Tables");
  EXPECT_EQ(page.FieldsGrid()->accessibleName(), "Columns Map");
  EXPECT_EQ(page.findChild<QPushButton*>("btnSelectNone")->text(), "Select None");
  QStringList headers;
  // Reads each caption from the model's horizontal header, up to kColumnCount.
  for (int column = 0; column < M::kColumnCount; ++column)
    headers << page.FieldsModel().headerData(column, Qt::Horizontal).toString();
  EXPECT_EQ(headers,
            (QStringList{"Include", "File Column", "Table Field", "Date/Number Format", "NULLIF"}));
}

TEST_F(SetTableDlgTest, UpdateKeyShownForUpdatingLoadTypesWithKeyColumnsFirst) {
  TTargetPage target(*FDest, FSource);
  target.ChooseTable("orders");
  QComboBox* keys = target.Page.UpdateKeyBox();
  EXPECT_TRUE(keys->isHidden());
  // The key box appears only for Upsert and Update and is hidden again by Append.
  target.ChooseLoadType("Upsert");
  EXPECT_FALSE(keys->isHidden());
  EXPECT_FALSE(target.Page.UpdateKeyLabel()->isHidden());
  // The primary key, then the single-column unique key, then the rest in table order.
  EXPECT_EQ(target.Items(keys), (QStringList{"code", "email", "id", "qty"}));
  // No key is chosen for the user, even though a primary key exists.
  EXPECT_EQ(keys->currentIndex(), -1);
  target.ChooseLoadType("Update");
  EXPECT_FALSE(keys->isHidden());
  target.ChooseLoadType("Append");
  EXPECT_TRUE(keys->isHidden());
  EXPECT_TRUE(target.Page.UpdateKeyLabel()->isHidden());
  EXPECT_EQ(FDest->TableOptions().LoadType, "Append");
}

struct TAutoMapCase {
  const char* Table;
  std::vector<std::string> Fields;  // per source row: id, a.b, day
};

TEST_F(SetTableDlgTest, ChoosingATableMapsColumnsAutomatically) {
  const TAutoMapCase cases[] = {
      {"named", {"id", "a_b", "day"}},   // by name, "a.b" as "a_b"
      {"position", {"p1", "p2", "p3"}},  // as many fields as rows: by position
      {"four", {"", "", ""}},            // neither
  };
  TTargetPage target(*FDest, FSource);
  // All cases run on one page, so each pick replaces the previous map; three picks give three
  // change reports.
  for (const TAutoMapCase& c : cases) {
    SCOPED_TRACE(c.Table);
    target.ChooseTable(c.Table);
    EXPECT_EQ(FDest->TableOptions().Table, c.Table);
    EXPECT_EQ(target.MappedFields(), c.Fields);
    const M& rows = target.Page.FieldsModel();
    for (int row = 0; row < rows.rowCount(); ++row) {
      EXPECT_TRUE(rows.GetInclude(row));
      EXPECT_EQ(rows.GetNullIf(row), "NULL");
    }
    // Only the table field is renamed: row 1 keeps the source's own name "a.b".
    EXPECT_EQ(rows.GetFileColumn(1), "a.b");
  }
  EXPECT_EQ(target.DestChanges, 3);
  // Only the date field of "named" got a format.
  target.ChooseTable("named");
  EXPECT_EQ(target.Page.FieldsModel().GetFormat(0), "");
  EXPECT_FALSE(target.Page.FieldsModel().GetFormat(2).isEmpty());
}

TEST_F(SetTableDlgTest, PickingAFieldGuessesItsFormat) {
  TTargetPage target(*FDest, FSource);
  target.ChooseTable("named");
  M& rows = target.Page.FieldsModel();
  // The guessed format must be one of the model's date formats.
  const QString dateFormat = rows.GetFormat(2);
  ASSERT_FALSE(dateFormat.isEmpty());
  EXPECT_TRUE(rows.DateFormats().contains(dateFormat)) << dateFormat.toStdString();
  EXPECT_FALSE(target.Page.FieldsGrid()->isColumnHidden(M::kFormat));

  // As the grid's list editor commits a pick.
  rows.setData(rows.index(2, M::kTableField), "extra");
  EXPECT_EQ(rows.GetTableField(2), "extra");
  EXPECT_EQ(rows.GetFormat(2), "");
  rows.setData(rows.index(2, M::kTableField), "day");
  EXPECT_EQ(rows.GetFormat(2), dateFormat);
  rows.setData(rows.index(2, M::kTableField), "no such field");
  EXPECT_EQ(rows.GetTableField(2), "");

  // Through the grid's own list editor, as a user picks.
  QTableView* grid = target.Page.FieldsGrid();
  // Shown, so the view opens its real list editor for the cell.
  target.Page.show();
  grid->setCurrentIndex(rows.index(2, M::kTableField));
  grid->edit(rows.index(2, M::kTableField));
  auto* list = grid->findChild<QComboBox*>("clmFieldNameEditor");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->accessibleName(), "Table Field");
  list->setCurrentIndex(list->findText("day"));
  // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so it
  // is emitted here to commit the pick as a user would.
  emit list->activated(list->currentIndex());
  EXPECT_EQ(rows.GetTableField(2), "day");
  EXPECT_EQ(rows.GetFormat(2), dateFormat);
}

TEST_F(SetTableDlgTest, FormatColumnHiddenWithoutFormats) {
  TSetTableDlg page;
  TFieldMapUIPackage package;
  package.BindComponents(&page);
  QTableView* grid = page.FieldsGrid();
  // Widths are read before the view exists, so the test can check what the view changes.
  const int format = grid->columnWidth(M::kFormat);
  const int file = grid->columnWidth(M::kFileColumn);
  const int field = grid->columnWidth(M::kTableField);
  TTableFieldMapView view(package, true);
  view.SetDateFormats({});
  EXPECT_TRUE(grid->isColumnHidden(M::kFormat));
  // Half the hidden column's width, rounded up, goes to each of the two name columns: a width of
  // 101 adds 51 to both.
  EXPECT_EQ(grid->columnWidth(M::kFileColumn), file + (format + 1) / 2);
  EXPECT_EQ(grid->columnWidth(M::kTableField), field + (format + 1) / 2);
}

TEST_F(SetTableDlgTest, NextRefusesWithItsMessages) {
  TTargetPage target(*FDest, FSource);
  M& rows = target.Page.FieldsModel();
  // Each refusal must return false and give exactly one message, with this text.
  const auto refused = [&](const char* message) {
    FMessages.clear();
    EXPECT_FALSE(target.Next());
    EXPECT_EQ(FMessages, QStringList{message});
  };

  refused("select table name");
  target.ChooseTable("four");
  // "four" maps nothing, so the first row is refused and becomes the grid's current row.
  refused("please config field #1");
  EXPECT_EQ(target.Page.FieldsGrid()->currentIndex().row(), 0);

  target.ChooseTable("named");
  target.ChooseLoadType("Update");
  // Update needs a key and also needs the key's field to be included: day sits on row 2.
  refused("select update key");
  QComboBox* keys = target.Page.UpdateKeyBox();
  keys->setCurrentIndex(keys->findText("day"));
  rows.SetInclude(2, false);
  refused("Please check Update Key: day");
  rows.SetInclude(2, true);
  FMessages.clear();
  EXPECT_TRUE(target.Next());
  EXPECT_TRUE(FMessages.isEmpty());

  // A key left from "Update" does not hold up "Append", where no key is used.
  target.ChooseLoadType("Append");
  rows.SetInclude(2, false);
  EXPECT_TRUE(target.Next());
  rows.SetInclude(2, true);

  rows.SetTableField(2, "id");
  // Messages count fields from 1, so field #3 is row 2, which becomes current.
  refused("field #3 should not same as field #1 please change it.");
  EXPECT_EQ(target.Page.FieldsGrid()->currentIndex().row(), 2);

  target.Page.findChild<QPushButton*>("btnSelectNone")->click();
  refused("please select table fields.");
  target.Page.findChild<QPushButton*>("btnSelectAll")->click();
  for (int row = 0; row < rows.rowCount(); ++row)
    EXPECT_TRUE(rows.GetInclude(row));
  // The grid's check box hands over a check state.
  rows.setData(rows.index(1, M::kInclude), QVariant::fromValue(Qt::Unchecked), Qt::CheckStateRole);
  EXPECT_FALSE(rows.GetInclude(1));
}

TEST_F(SetTableDlgTest, FieldMapSavesAndLoadsBack) {
  {
    TTargetPage target(*FDest, FSource);
    target.ChooseTable("named");
    M& rows = target.Page.FieldsModel();
    rows.SetInclude(0, false);
    rows.SetNullIf(1, "-");
    target.Map.SaveSessionOptions();
  }
  EXPECT_TRUE(FSource.MapColumns);
  // Only included rows are saved: id was unticked, so two fields remain; the NULLIF of a.b is kept
  // as the field's extra, and day keeps its format.
  EXPECT_EQ(FSource.SelectedColumnNames(), (std::vector<std::string>{"a.b", "day"}));
  ASSERT_EQ(FDest->GetFieldCount(), 2);
  EXPECT_EQ(FDest->GetFieldName(0), "a_b");
  EXPECT_EQ(FDest->GetFieldExtra(0), "-");
  EXPECT_EQ(FDest->GetFieldName(1), "day");
  EXPECT_FALSE(FDest->GetFieldFormat(1).empty());

  // Dest loads before Map, so the table is chosen before the rows are filled.
  TTargetPage reopened(*FDest, FSource);
  reopened.Dest.LoadSessionOptions();
  reopened.Map.LoadSessionOptions();
  EXPECT_EQ(reopened.Page.TableBox()->currentText(), "named");
  const M& rows = reopened.Page.FieldsModel();
  ASSERT_EQ(rows.rowCount(), 3);
  EXPECT_FALSE(rows.GetInclude(0));
  // The unticked row comes back without a field, since only included rows were saved.
  EXPECT_EQ(reopened.MappedFields(), (std::vector<std::string>{"", "a_b", "day"}));
  EXPECT_EQ(rows.GetNullIf(1), "-");
  EXPECT_EQ(rows.GetFormat(2).toStdString(), FDest->GetFieldFormat(1));
  EXPECT_EQ(reopened.DestChanges, 0) << "loading reports no change";
}

TEST_F(SetTableDlgTest, ReloadedSessionWithMissingTableAsksForATable) {
  // A session whose table no longer exists leaves no table chosen, so "Next" asks for one again.
  FDest->TableOptions().Table = "gone";
  TTargetPage target(*FDest, FSource);
  target.Dest.LoadSessionOptions();
  target.Map.LoadSessionOptions();
  EXPECT_EQ(target.Page.TableBox()->currentIndex(), -1);
  EXPECT_FALSE(target.Next());
  EXPECT_EQ(FMessages, QStringList{"select table name"});
}

TEST_F(SetTableDlgTest, CreateNewTableProposesTheSourceColumns) {
  TTargetPage target(*FDest, FSource);
  QStringList proposed;
  QString proposedName;
  // Set before the click, which blocks until the form closes. The no-op SQL shower keeps a second
  // window from opening, and the new table's name is typed before OK.
  WhenModal<TCreateTableForm>([&](TCreateTableForm& form) {
    proposedName = form.GetTableName();
    for (const TCreateTableColumn& column : form.ColumnsModel().Rows())
      proposed << column.FieldName + " " + column.DataType;
    form.SetSqlMessageShower([](TSqlMessageForm&) {});
    form.findChild<QLineEdit*>("edtTableName")->setText("made");
    form.findChild<QAbstractButton*>("OKBtn")->click();
  });
  target.Page.NewTableButton()->click();
  EXPECT_EQ(proposedName, "source");
  // Types come from the source values: the text column is proposed as varchar(255) and the dates
  // as datetime.
  EXPECT_EQ(proposed, (QStringList{"id integer", "a_b varchar(255)", "day datetime"}));
  EXPECT_EQ(target.Page.TableBox()->currentText(), "made");
  EXPECT_EQ(FDest->TableOptions().Table, "made");
  // The created table is chosen and reported once, and the source maps onto it by name.
  EXPECT_EQ(target.DestChanges, 1);
  EXPECT_EQ(target.MappedFields(), (std::vector<std::string>{"id", "a_b", "day"}));
}

TEST_F(SetTableDlgTest, CreateNewTableWithChildTablesProposesTheParentWithItsRecordId) {
  UseOrders();
  TTargetPage target(*FDest, FSource);
  target.ChooseTable("shop");
  // With two array levels the arrays leave the proposed columns.
  target.Page.ChildLevelsBox()->setValue(2);
  QStringList proposed;
  WhenModal<TCreateTableForm>([&](TCreateTableForm& form) {
    for (const TCreateTableColumn& column : form.ColumnsModel().Rows())
      proposed << column.FieldName + " " + column.DataType;
    // Cancelled, so no table is created.
    form.findChild<QAbstractButton*>("CancelBtn")->click();
  });
  target.Page.NewTableButton()->click();
  // The arrays go to child tables; without an update key the run needs the record id.
  EXPECT_EQ(proposed, (QStringList{"id integer", "customer varchar(255)", "RECORD_ID bigint"}));
}

TEST_F(SetTableDlgTest, SourceProposesItsTable) {
  FDatabase->Exec("create table source (id integer, a_b text, day text)");
  TTargetPage target(*FDest, FSource);
  // A refresh alone chooses nothing.
  target.Page.RefreshTablesButton()->click();
  EXPECT_EQ(target.Page.TableBox()->currentIndex(), -1);
  // Only a source change chooses the table named "source", and reports it once.
  target.Dest.SourceChanged();
  EXPECT_EQ(target.Page.TableBox()->currentText(), "source");
  EXPECT_EQ(target.DestChanges, 1);
  EXPECT_EQ(target.MappedFields(), (std::vector<std::string>{"id", "a_b", "day"}));
}

TEST_F(SetTableDlgTest, ChildTablesListTheArraysWithTheNamesTheRunGives) {
  UseOrders();
  TTargetPage target(*FDest, FSource);
  TSetTableDlg& page = target.Page;
  target.ChooseTable("shop");
  // Off by default: nothing listed, nothing stored.
  EXPECT_EQ(page.ChildLevelsBox()->value(), 0);
  EXPECT_TRUE(page.ChildTablesGrid()->isHidden());
  // The box for scalar arrays is disabled while no array level is chosen.
  EXPECT_FALSE(page.ScalarArraysBox()->isEnabled());
  EXPECT_EQ(page.ChildLevelsBox()->accessibleName(), "Array Levels");
  EXPECT_EQ(page.ChildTablesGrid()->accessibleName(), "Child Tables");
  EXPECT_EQ(page.CreateChildTablesBox()->accessibleName(), "Create Missing Tables");

  page.ChildLevelsBox()->setValue(1);
  EXPECT_FALSE(page.ChildTablesGrid()->isHidden());
  EXPECT_EQ(target.ChildTables(),
            (QStringList{"tags|" + RunName("tags") + "|Yes", "items|" + RunName("items") + "|No"}));
  // The run's name for the tags table is the one created in UseOrders, hence "Yes".
  EXPECT_EQ(RunName("tags"), "shop_tags");

  // A second level adds the array nested in items.
  page.ChildLevelsBox()->setValue(2);
  EXPECT_EQ(target.ChildTables(),
            (QStringList{"tags|shop_tags|Yes", "items|" + RunName("items") + "|No",
                         "items[].lots|" + RunName("items[].lots") + "|No"}));

  // Scalar arrays kept as JSON text: no tags table.
  page.ScalarArraysBox()->setCurrentIndex(page.ScalarArraysBox()->findText("JSON Text"));
  EXPECT_EQ(target.ChildTables(), (QStringList{"items|" + RunName("items") + "|No",
                                               "items[].lots|" + RunName("items[].lots") + "|No"}));
  EXPECT_EQ(FDest->ChildTables().Levels, 2);
  EXPECT_FALSE(FDest->ChildTables().ScalarTables);
  // Proposed names are left to the run, which stores what it chose.
  EXPECT_TRUE(FDest->ChildTables().Tables.empty());
}

TEST_F(SetTableDlgTest, ChildTableChoicesAndAChangedNameSaveAndLoadBack) {
  UseOrders();
  {
    TTargetPage target(*FDest, FSource);
    target.ChooseTable("shop");
    target.Page.ChildLevelsBox()->setValue(2);
    QTableWidget* grid = target.Page.ChildTablesGrid();
    // Row 1 is items, the first array that has no table.
    ASSERT_EQ(grid->rowCount(), 3);
    ASSERT_EQ(grid->item(1, 0)->text(), "items");
    // The exists column follows each edit of the name: an existing table shows "Yes", and a new
    // name shows "No".
    grid->item(1, 1)->setText("shop_tags");  // a table that exists
    EXPECT_EQ(grid->item(1, 2)->text(), "Yes");
    // The spaces around the name are trimmed before it is stored, as the saved map shows.
    grid->item(1, 1)->setText(" order_lines ");
    EXPECT_EQ(grid->item(1, 2)->text(), "No");
    target.Page.AbsentArrayBox()->setCurrentIndex(target.Page.AbsentArrayBox()->findText("Clear"));
    target.Page.CreateChildTablesBox()->setChecked(true);
  }
  // Read after the page is gone, so these are the options the page left behind.
  const TChildTableOptions& saved = FDest->ChildTables();
  EXPECT_EQ(saved.Levels, 2);
  EXPECT_TRUE(saved.ScalarTables);
  EXPECT_TRUE(saved.ClearAbsent);
  EXPECT_TRUE(saved.CreateTables);
  // Only the name the user changed is stored; the names the run would give stay out.
  EXPECT_EQ(saved.Tables, (std::map<std::string, std::string>{{"items", "order_lines"}}));

  // Through the session file, as a saved session is opened again.
  TIniFile ini(FDir.File("session.jif"));
  // Round trip through the session file into new options, with the table set, since the child list
  // is built for the chosen table.
  FDest->ChildTables().SaveToIni(ini, "");
  TTableDestOptions loaded;
  loaded.TableOptions().Table = "shop";
  loaded.ChildTables().LoadFromIni(ini, "");
  TTargetPage reopened(loaded, FSource);
  reopened.Dest.LoadSessionOptions();
  EXPECT_EQ(reopened.Page.ChildLevelsBox()->value(), 2);
  EXPECT_EQ(reopened.Page.AbsentArrayBox()->currentText(), "Clear");
  EXPECT_TRUE(reopened.Page.CreateChildTablesBox()->isChecked());
  // A later proposal never takes a name the user gave: "items[].lots" keeps its own.
  EXPECT_EQ(reopened.ChildTables(),
            (QStringList{"tags|shop_tags|Yes", "items|order_lines|No",
                         "items[].lots|" + RunName("items[].lots") + "|No"}));
  EXPECT_EQ(reopened.DestChanges, 0) << "loading reports no change";
}

struct TArrayMapCase {
  const char* Table;
  std::vector<std::string> Off;     // fields per source row (id, customer, tags, items)
  std::vector<std::string> Levels;  // the same with two array levels
};

TEST_F(SetTableDlgTest, ColumnsOfChildArraysAreLeftOutOfAutomaticMapping) {
  UseOrders();
  FDatabase->Exec("create table wide (id integer, customer text, tags text, items text)");
  FDatabase->Exec("create table pair (p1 integer, p2 text)");
  const TArrayMapCase cases[] = {
      // By name the arrays' text would go a second time into same-named fields.
      {"wide", {"id", "customer", "tags", "items"}, {"id", "customer", "", ""}},
      // By position into fields of other meaning.
      {"four", {"w", "x", "y", "z"}, {"", "", "", ""}},
      // The other columns map by position as if the source had no arrays.
      {"pair", {"", "", "", ""}, {"p1", "p2", "", ""}},
      {"shop", {"id", "customer", "", ""}, {"id", "customer", "", ""}},
  };
  TTargetPage target(*FDest, FSource);
  const M& rows = target.Page.FieldsModel();
  const auto includes = [&rows] {
    std::vector<bool> ticked;
    for (int row = 0; row < rows.rowCount(); ++row)
      ticked.push_back(rows.GetInclude(row));
    return ticked;
  };
  // Levels go 0, 2 and back to 0, so turning arrays off must also restore the plain mapping.
  for (const int levels : {0, 2, 0}) {
    target.Page.ChildLevelsBox()->setValue(levels);
    for (const TArrayMapCase& c : cases) {
      SCOPED_TRACE(std::string(c.Table) + " levels " + std::to_string(levels));
      target.ChooseTable(c.Table);
      ASSERT_EQ(rows.rowCount(), 4);
      EXPECT_EQ(rows.GetFileColumn(3), "items");
      EXPECT_EQ(target.MappedFields(), levels ? c.Levels : c.Off);
      // With levels on, the tags and items rows are unticked while id and customer stay ticked.
      EXPECT_EQ(includes(), (std::vector<bool>{true, true, !levels, !levels}));
      // The note shows only while arrays go to child tables.
      EXPECT_EQ(target.Page.FieldMapNote()->isHidden(), levels == 0);
      // With levels on, the tooltip of the tags row is more than its plain name.
      EXPECT_EQ(rows.data(rows.index(2, M::kFileColumn), Qt::ToolTipRole).toString() != "tags",
                levels != 0);
      EXPECT_EQ(rows.GetNullIf(3), "NULL");
    }
  }
  target.Page.ChildLevelsBox()->setValue(2);
  // Lists the array columns in source order.
  EXPECT_EQ(target.Page.FieldMapNote()->text(),
            "Not mapped, their arrays go to child tables: tags, items");
  EXPECT_TRUE(rows.data(rows.index(3, M::kInclude), Qt::ToolTipRole)
                  .toString()
                  .contains("goes to a child table"));
  EXPECT_EQ(rows.data(rows.index(0, M::kFileColumn), Qt::ToolTipRole).toString(), "id");
}

TEST_F(SetTableDlgTest, ChildArrayTickedByHandIsKeptAndSelectAllLeavesTheOthers) {
  UseOrders();
  FDatabase->Exec("create table wide (id integer, customer text, tags text, items text)");
  {
    TTargetPage target(*FDest, FSource);
    M& rows = target.Page.FieldsModel();
    target.Page.ChildLevelsBox()->setValue(1);
    target.ChooseTable("wide");
    // Select All after Select None ticks id and customer again but leaves the two array rows
    // unticked.
    target.Page.findChild<QPushButton*>("btnSelectNone")->click();
    target.Page.findChild<QPushButton*>("btnSelectAll")->click();
    EXPECT_EQ(target.MappedFields(), (std::vector<std::string>{"id", "customer", "", ""}));
    EXPECT_FALSE(rows.GetInclude(2));
    EXPECT_FALSE(rows.GetInclude(3));

    // The user's own choice: ticked, it needs a field like any other row.
    rows.setData(rows.index(3, M::kInclude), QVariant::fromValue(Qt::Checked), Qt::CheckStateRole);
    EXPECT_FALSE(target.Next());
    EXPECT_EQ(FMessages, QStringList{"please config field #4"});
    rows.setData(rows.index(3, M::kTableField), "items");
    EXPECT_TRUE(target.Next());
    target.Map.SaveSessionOptions();
  }
  // The selection saved keeps the hand-ticked items column.
  EXPECT_EQ(FSource.SelectedColumnNames(), (std::vector<std::string>{"id", "customer", "items"}));

  TTargetPage reopened(*FDest, FSource);
  reopened.Dest.LoadSessionOptions();
  reopened.Map.LoadSessionOptions();
  const M& rows = reopened.Page.FieldsModel();
  EXPECT_EQ(reopened.MappedFields(), (std::vector<std::string>{"id", "customer", "", "items"}));
  EXPECT_TRUE(rows.GetInclude(3));
  // Reloaded, the row stays ticked while still counting as a child array.
  EXPECT_TRUE(rows.IsChildArray(3));
  EXPECT_FALSE(rows.GetInclude(2));

  // A session without a column selection maps its fields onto the rows a run takes: the
  // arrays are no such row.
  FSource.ClearSelection();
  FDest->ClearFields();
  FDest->AddField({"id", "", "", false});
  FDest->AddField({"customer", "", "", false});
  TTargetPage unselected(*FDest, FSource);
  unselected.Dest.LoadSessionOptions();
  unselected.Map.LoadSessionOptions();
  EXPECT_EQ(unselected.MappedFields(), (std::vector<std::string>{"id", "customer", "", ""}));
  EXPECT_FALSE(unselected.Page.FieldsModel().GetInclude(2));
  EXPECT_FALSE(unselected.Page.FieldsModel().GetInclude(3));
}

TEST_F(SetTableDlgTest, CreateChildTablesShowsTheRunsStatementsAndRunsThemOnRequest) {
  UseOrders();
  TTargetPage target(*FDest, FSource);
  TSetTableDlg& page = target.Page;
  target.ChooseTable("shop");
  // The button is disabled until an array level is chosen.
  EXPECT_FALSE(page.CreateChildTablesButton()->isEnabled());
  page.ChildLevelsBox()->setValue(2);
  EXPECT_EQ(page.CreateChildTablesButton()->accessibleName(), "Create Child Tables");

  // Appended without an update key, the records need a column for their id: said, nothing
  // proposed.
  page.CreateChildTablesButton()->click();
  ASSERT_EQ(FMessages.size(), 1);
  EXPECT_TRUE(FMessages[0].contains("needs the column RECORD_ID")) << FMessages[0].toStdString();

  // Keyed by the order id: the two missing tables, declined first, then created.
  target.ChooseLoadType("Upsert");
  page.UpdateKeyBox()->setCurrentIndex(page.UpdateKeyBox()->findText("id"));
  QString question;
  QString statements;
  WhenModal<QMessageBox>([&](QMessageBox& box) {
    question = box.text();
    // Answered No, so nothing is created and items still shows "No".
    box.button(QMessageBox::No)->click();
  });
  page.CreateChildTablesButton()->click();
  EXPECT_EQ(question, "Create the missing child tables?\nshop_items\nshop_items_lots");
  EXPECT_EQ(target.ChildTables()[1], "items|shop_items|No");
  WhenModal<QMessageBox>([&](QMessageBox& box) {
    statements = box.detailedText();
    // Answered Yes; the statements come in the box's detailed text, and the key column in them is
    // named ROOT_ plus the key.
    box.button(QMessageBox::Yes)->click();
  });
  page.CreateChildTablesButton()->click();
  EXPECT_TRUE(statements.contains("shop_items_lots")) << statements.toStdString();
  EXPECT_TRUE(statements.contains("ROOT_id")) << statements.toStdString();
  EXPECT_EQ(target.ChildTables(), (QStringList{"tags|shop_tags|Yes", "items|shop_items|Yes",
                                               "items[].lots|shop_items_lots|Yes"}));
  // The insert works only if the table was created with these columns.
  FDatabase->Exec(
      "insert into shop_items_lots (ROOT_id, IDX1, IDX2, lot, n) values (1, 0, 0, 'L', 1)");

  // Question boxes are not page messages, so this is the second message after the one about
  // RECORD_ID.
  page.CreateChildTablesButton()->click();
  EXPECT_EQ(FMessages.size(), 2);
  EXPECT_EQ(FMessages.back(), "Every child table exists.");
}

}  // namespace
}  // namespace lumbrix::ui

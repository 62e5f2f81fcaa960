/*
 * Runs the table part of the target page. It covers the current schema's table list with its
 * new-table and refresh buttons, the load type with its update key, and the child-table choices
 * with a grid that previews the child tables the run would write. Lists are refilled with their
 * signals blocked, so only user edits reach DoChange; choosing a table refills the update keys and
 * the preview. Child tables come from reading the source and are checked against the dictionary's
 * tables of FSchema. Creating tables goes through dialogs and then refreshes the lists.
 */
#include "ui/pages/DestTableView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

#include "base/StrUtils.h"
#include "db/destoptions/ChildTableOptions.h"
#include "db/destoptions/DBTableStruct.h"
#include "db/dictionary/DBDictionary.h"
#include "db/dictionary/TableInfo.h"
#include "db/factory/DBObjectFactory.h"
#include "db/factory/SqlExecutor.h"
#include "db/tablecreate/CreateTableCommand.h"
#include "db/tablecreate/TableCreator.h"
#include "db/writer/ChildTablePreview.h"
#include "db/writer/ChildTableWriter.h"
#include "session/SourceOptions.h"
#include "source/json/JsonReader.h"
#include "ui/dialogs/CreateTableDlg.h"
#include "ui/dialogs/CreateTableForm.h"
#include "ui/framework/WaitCursor.h"
#include "ui/pages/PageMessage.h"
#include "ui/pages/TableDestUIPackage.h"

namespace lumbrix::ui {

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// The create-table dialog of the target page: over the page, in the page's schema, so the
// new table is found in the table list the page shows.
class TDestCreateTableDlg : public TCreateTableDlg {
 public:
  explicit TDestCreateTableDlg(QWidget* parent) { SetParentWidget(parent); }
  void SetSchema(const QString& schema) { FSchema = schema; }
  void Prepare() override {
    TCreateTableDlg::Prepare();
    // An empty schema leaves the form's own schema choice.
    if (!FSchema.isEmpty())
      Form()->SelectSchema(FSchema);
  }

 private:
  QString FSchema;
};

// Compares with SameText, so a name listed in another letter case still counts as existing.
bool Listed(const std::vector<std::string>& tables, const std::string& name) {
  return std::any_of(tables.begin(), tables.end(),
                     [&name](const std::string& table) { return SameText(table, name); });
}

// The child tables the run would write; none when the source cannot show them (not JSON, or
// unreadable: the source page and the run report that).
std::vector<TChildTablePreview::TEntry> PreviewChildTables(const TChildTableOptions& options,
                                                           TSourceOptions* source,
                                                           TDBObjectFactory* factory,
                                                           const std::string& table) {
  std::vector<TChildTablePreview::TEntry> tables;
  // Nothing to preview without a source, a selected table or active child options.
  if (!source || table.empty() || !options.IsActive())
    return tables;
  try {
    // Without a factory the preview gets no table creator.
    const std::unique_ptr<TTableCreator> creator =
        factory ? TDBObjectFactory::CreateTableCreator(factory->GetDBType()) : nullptr;
    TChildTablePreview::WithSourceReader(*source, [&](TJsonReader& reader) {
      tables = TChildTablePreview::Tables(options, reader, table, creator.get());
    });
  } catch (const std::exception&) {
    tables.clear();
  }
  return tables;
}

}  // namespace

TDestTableView::TDestTableView(TDestTableUIPackage& package, TDBObjectFactory* factory)
    : FTableBox(package.cbbDestTable),
      FNewTable(package.btnNewTable),
      FRefreshTables(package.btnRefreshTables),
      FLoadTypeBox(package.cbbLoadType),
      FUpdateKeyLabel(package.lblUpdateKey),
      FUpdateKeyBox(package.cbbUpdateKey),
      FChildLevels(package.spnChildLevels),
      FScalarArrays(package.cbbScalarArrays),
      FAbsentArray(package.cbbAbsentArray),
      FCreateChildTables(package.chkCreateChildTables),
      FCreateChildTablesNow(package.btnCreateChildTables),
      FChildTables(package.grdChildTables),
      FFactory(factory) {
  // Starts in the database's default schema; without a factory FSchema stays empty and the lists
  // stay empty.
  if (FFactory)
    FSchema = Q(FFactory->GetDictionary().GetDefaultSchema());
  // Filled before any handler is set, and with signals blocked, so construction reports no change.
  FillTables();
  FillUpdateKeys();
  ShowUpdateKey();
  TEventSlot::SetHandler(FNewTable, &QToolButton::clicked, "OnClick",
                         [this](QObject*) { CreateNewTable(); });
  TEventSlot::SetHandler(FRefreshTables, &QToolButton::clicked, "OnClick",
                         [this](QObject*) { RefreshTables(); });
  TEventSlot::SetHandler(FTableBox, &QComboBox::currentIndexChanged, "OnChange",
                         [this](QObject* sender) { TableChanged(sender); });
  TEventSlot::SetHandler(FLoadTypeBox, &QComboBox::currentIndexChanged, "OnChange",
                         [this](QObject* sender) { LoadTypeChanged(sender); });
  TEventSlot::SetHandler(FUpdateKeyBox, &QComboBox::currentIndexChanged, "OnChange",
                         [this](QObject* sender) { DoChange(sender); });
  for (QObject* control : {static_cast<QObject*>(FNewTable), static_cast<QObject*>(FRefreshTables)})
    RegisterEvent(control, "OnClick");
  for (QComboBox* box : {FTableBox, FLoadTypeBox, FUpdateKeyBox})
    RegisterEvent(box, "OnChange");
  // The level count and the scalar-array choice change which tables exist, so they also update the
  // enabled controls and the grid; the absent-array choice and the create box only report a
  // change.
  const auto childChoice = [this](QObject* sender) { ChildChoiceChanged(sender); };
  TEventSlot::SetHandler(FChildLevels, &QSpinBox::valueChanged, "OnChange", childChoice);
  TEventSlot::SetHandler(FScalarArrays, &QComboBox::currentIndexChanged, "OnChange", childChoice);
  TEventSlot::SetHandler(FAbsentArray, &QComboBox::currentIndexChanged, "OnChange",
                         [this](QObject* sender) { DoChange(sender); });
  TEventSlot::SetHandler(FCreateChildTables, &QCheckBox::toggled, "OnClick",
                         [this](QObject* sender) { DoChange(sender); });
  TEventSlot::SetHandler(FCreateChildTablesNow, &QPushButton::clicked, "OnClick",
                         [this](QObject*) { CreateChildTables(); });
  // Connected directly rather than as a registered event, because ChildNameEdited reports the
  // change itself after storing the name.
  QObject::connect(FChildTables, &QTableWidget::cellChanged, this,
                   &TDestTableView::ChildNameEdited);
  for (QObject* control :
       {static_cast<QObject*>(FChildLevels), static_cast<QObject*>(FScalarArrays),
        static_cast<QObject*>(FAbsentArray)})
    RegisterEvent(control, "OnChange");
  RegisterEvent(FCreateChildTables, "OnClick");
  // Disables the other child choices when the level count starts at zero.
  ShowChildChoices();
}

void TDestTableView::ShowChildChoices() {
  // Zero levels means no child tables, so the remaining child choices are disabled.
  const bool active = FChildLevels->value() > 0;
  for (QWidget* control :
       {static_cast<QWidget*>(FScalarArrays), static_cast<QWidget*>(FAbsentArray),
        static_cast<QWidget*>(FCreateChildTables), static_cast<QWidget*>(FCreateChildTablesNow)})
    control->setEnabled(active);
}

void TDestTableView::SetChildTables(const TChildTableOptions& options) {
  {
    const QSignalBlocker levels(FChildLevels);
    const QSignalBlocker scalars(FScalarArrays);
    const QSignalBlocker absent(FAbsentArray);
    const QSignalBlocker create(FCreateChildTables);
    FChildLevels->setValue(options.Levels);
    // Index 0 of the scalar-array box stands for ScalarTables and index 1 of the absent-array box
    // for ClearAbsent; GetChildTables reads them back the same way.
    FScalarArrays->setCurrentIndex(options.ScalarTables ? 0 : 1);
    FAbsentArray->setCurrentIndex(options.ClearAbsent ? 1 : 0);
    FCreateChildTables->setChecked(options.CreateTables);
    // The user's names keyed by array path; kept here because the grid is rebuilt from the preview
    // each time.
    FChildNames = options.Tables;
  }
  // Runs after the blockers end, but neither call reports a change, so loading a session does not
  // mark the page changed.
  ShowChildChoices();
  RefreshChildTables();
}

void TDestTableView::GetChildTables(TChildTableOptions& options) const {
  options.Levels = FChildLevels->value();
  // Any index but 1 counts as scalar tables, so a box with no selection reads as true.
  options.ScalarTables = FScalarArrays->currentIndex() != 1;
  options.ClearAbsent = FAbsentArray->currentIndex() == 1;
  options.CreateTables = FCreateChildTables->isChecked();
  options.Tables = FChildNames;
}

void TDestTableView::RefreshChildTables() {
  TChildTableOptions options;
  GetChildTables(options);
  const std::vector<TChildTablePreview::TEntry> tables =
      PreviewChildTables(options, FSourceOptions, FFactory, Table().toStdString());
  // The dictionary is asked only when there are rows to mark.
  const std::vector<std::string> existing =
      FFactory && !tables.empty() ? FFactory->GetDictionary().GetTables(FSchema.toStdString())
                                  : std::vector<std::string>();
  // Blocked so that filling the cells does not reach ChildNameEdited as edits.
  const QSignalBlocker blocker(FChildTables);
  FChildTables->setRowCount(static_cast<int>(tables.size()));
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const int row = static_cast<int>(i);
    auto* path = new QTableWidgetItem(Q(tables[i].Path));
    // Only the name column is left editable; the path and exists cells carry no edit flag.
    path->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    auto* name = new QTableWidgetItem(Q(tables[i].Table));
    // The path is stored on the name cell so an edit can be keyed by path in ChildNameEdited.
    name->setData(Qt::UserRole, Q(tables[i].Path));
    auto* exists = new QTableWidgetItem(Listed(existing, tables[i].Table) ? "Yes" : "No");
    exists->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    FChildTables->setItem(row, 0, path);
    FChildTables->setItem(row, 1, name);
    FChildTables->setItem(row, 2, exists);
  }
  // Hidden when there is nothing to preview.
  FChildTables->setVisible(!tables.empty());
}

// Builds the parent table's structure from the page's current choices so the writer can compare
// the source's arrays with the database. FFactory and FSourceOptions must be set, which
// CreateChildTables checks before calling.
std::vector<TChildTableWriter::TMissingTable> TDestTableView::MissingChildTables() {
  TChildTableOptions options;
  GetChildTables(options);
  TDBTableStruct parent;
  parent.SetObjectFactory(FFactory);
  parent.SetSchema(FSchema.toStdString());
  parent.SetTableName(Table().toStdString());
  parent.SetLoadType(LoadType().toStdString());
  parent.SetUpdateKey(UpdateKey().toStdString());
  parent.FillStruct();
  TChildTableWriter writer(options, parent, FFactory->GetConnection());
  std::vector<TChildTableWriter::TMissingTable> missing;
  TChildTablePreview::WithSourceReader(
      *FSourceOptions, [&](TJsonReader& reader) { missing = writer.MissingTables(reader); });
  return missing;
}

// The statements are shown before anything runs; the list then shows the tables as they are.
void TDestTableView::CreateChildTables() {
  // Nothing to do without a database, a source, a selected table or at least one child level.
  if (!FFactory || !FSourceOptions || Table().isEmpty() || FChildLevels->value() == 0)
    return;
  std::vector<TChildTableWriter::TMissingTable> missing;
  // Reading errors are shown next to the button and end the action.
  try {
    const TWaitCursor wait;
    missing = MissingChildTables();
  } catch (const std::exception& error) {
    ShowPageMessage(FCreateChildTablesNow, QString::fromStdString(error.what()));
    return;
  }
  if (missing.empty()) {
    ShowPageMessage(FCreateChildTablesNow, "Every child table exists.");
    return;
  }
  QStringList names;
  QString statements;
  // The detail text ends each statement with ";" and a line break; the statements are executed as
  // the writer gave them.
  for (const TChildTableWriter::TMissingTable& table : missing) {
    names << Q(table.Name);
    for (const std::string& statement : table.Statements)
      statements += Q(statement) + ";\n";
  }
  QMessageBox box(QMessageBox::Question, "Create Child Tables",
                  "Create the missing child tables?\n" + names.join("\n"),
                  QMessageBox::Yes | QMessageBox::No, FCreateChildTablesNow->window());
  box.setObjectName("dlgCreateChildTables");
  box.setDetailedText(statements);
  // Anything but Yes, including closing the box, leaves the database untouched.
  if (box.exec() != QMessageBox::Yes)
    return;
  // An error stops the remaining statements, but the grid is still refreshed, so tables created
  // before the error show as existing.
  try {
    const TWaitCursor wait;
    for (const TChildTableWriter::TMissingTable& table : missing)
      for (const std::string& statement : table.Statements)
        FFactory->GetSqlExecutor().Execute(statement);
  } catch (const std::exception& error) {
    ShowPageMessage(FCreateChildTablesNow, QString::fromStdString(error.what()));
  }
  RefreshChildTables();
}

void TDestTableView::ChildChoiceChanged(QObject* sender) {
  ShowChildChoices();
  RefreshChildTables();
  DoChange(sender);
}

// An emptied name gives the array its proposed name back.
void TDestTableView::ChildNameEdited(int row, int column) {
  // Only the name column can be edited, so other columns are ignored.
  if (column != 1)
    return;
  QTableWidgetItem* item = FChildTables->item(row, column);
  const std::string path = item->data(Qt::UserRole).toString().toStdString();
  const std::string name = item->text().trimmed().toStdString();
  // An emptied name removes the override, so the next refresh shows the preview's proposed name
  // again.
  if (name.empty())
    FChildNames.erase(path);
  else
    FChildNames[path] = name;
  // Not listed again here: the edited item is still the editor's.
  if (!name.empty() && FFactory) {
    // Only this row's exists cell is updated, checked against the current schema's table list.
    const std::vector<std::string> existing =
        FFactory->GetDictionary().GetTables(FSchema.toStdString());
    const QSignalBlocker blocker(FChildTables);
    // Blocked so the text change does not come back here as an edit.
    FChildTables->item(row, 2)->setText(Listed(existing, name) ? "Yes" : "No");
  }
  DoChange(FChildTables);
}

TDestTableView::~TDestTableView() = default;

// Ends with no table selected; callers select again by name.
void TDestTableView::FillTables() {
  const QSignalBlocker blocker(FTableBox);
  FTableBox->clear();
  if (FFactory)
    for (const std::string& table : FFactory->GetDictionary().GetTables(FSchema.toStdString()))
      FTableBox->addItem(Q(table));
  FTableBox->setCurrentIndex(-1);
}

// Orders the table's columns for the update-key box: fields marked in FPrimaryKey in field order,
// then the column of each single-column unique index not yet listed, then every remaining field.
// For fields id, code and name, with id marked and a unique index on code, the result is id, code,
// name; an index on "a,b" is skipped because of its comma.
QStringList TDestTableView::KeyColumnsFirst(TDBObjectFactory& factory, const QString& schema,
                                            const QString& table) {
  const std::unique_ptr<TTableInfo> info =
      factory.GetDictionary().GetTableInfo(schema.toStdString(), table.toStdString());
  QStringList keys;
  for (const std::string& field : info->FFieldNames)
    if (info->FPrimaryKey.Value(field) == "-1")
      keys << Q(field);
  for (std::size_t i = 0; i < info->FIndexKinds.Count(); ++i) {
    const std::string& index = info->FIndexKinds.NameAt(i);
    const std::string columns = info->FIndexColumns.Value(index);
    if (info->FIndexKinds.ValueAt(i) == "UNIQUE" && !columns.empty() &&
        columns.find(',') == std::string::npos && !keys.contains(Q(columns)))
      keys << Q(columns);
  }
  for (const std::string& field : info->FFieldNames)
    if (!keys.contains(Q(field)))
      keys << Q(field);
  return keys;
}

void TDestTableView::FillUpdateKeys() {
  const QSignalBlocker blocker(FUpdateKeyBox);
  FUpdateKeyBox->clear();
  FUpdateKeyBox->setCurrentIndex(-1);
  // Keys are listed only when a table is selected; otherwise the box stays empty.
  if (FFactory && !Table().isEmpty())
    FUpdateKeyBox->addItems(KeyColumnsFirst(*FFactory, FSchema, Table()));
  // Adding items to an empty box selects the first one, so the selection is cleared again and no
  // key is chosen until the user or the session picks one.
  FUpdateKeyBox->setCurrentIndex(-1);
}

void TDestTableView::ShowUpdateKey() {
  const QString type = LoadType();
  // Only these two load types use a key, and the comparison is case-sensitive.
  const bool keyed = type == "Update" || type == "Upsert";
  FUpdateKeyLabel->setVisible(keyed);
  FUpdateKeyBox->setVisible(keyed);
}

void TDestTableView::SetSchema(const QString& name) {
  // An unchanged schema refills nothing and keeps the selection.
  if (name == FSchema)
    return;
  FSchema = name;
  // The current table is looked up again in the new schema's list; if it is not there, the box
  // ends with no selection.
  const QString table = Table();
  FillTables();
  SelectTable(table);
}

void TDestTableView::SelectTable(const QString& name) {
  {
    const QSignalBlocker blocker(FTableBox);
    // A name that is not listed gives index -1, meaning no selection, and raises no signal; the
    // update keys are refilled for the result either way.
    FTableBox->setCurrentIndex(FTableBox->findText(name, Qt::MatchExactly));
  }
  FillUpdateKeys();
}

QString TDestTableView::Table() const {
  // Empty when nothing is selected, even if the box shows text.
  return FTableBox->currentIndex() < 0 ? QString() : FTableBox->currentText();
}

void TDestTableView::SelectLoadType(const QString& loadType) {
  // MatchFixedString ignores case, so a stored "update" selects "Update"; an unknown type keeps
  // the current one, and the key's visibility follows whichever remains.
  const int index = FLoadTypeBox->findText(loadType, Qt::MatchFixedString);
  if (index >= 0) {
    const QSignalBlocker blocker(FLoadTypeBox);
    FLoadTypeBox->setCurrentIndex(index);
  }
  ShowUpdateKey();
}

QString TDestTableView::LoadType() const {
  return FLoadTypeBox->currentText();
}

void TDestTableView::SelectUpdateKey(const QString& name) {
  const QSignalBlocker blocker(FUpdateKeyBox);
  FUpdateKeyBox->setCurrentIndex(FUpdateKeyBox->findText(name, Qt::MatchExactly));
}

QString TDestTableView::UpdateKey() const {
  // Empty when no key is selected, which Validate refuses for keyed load types.
  return FUpdateKeyBox->currentIndex() < 0 ? QString() : FUpdateKeyBox->currentText();
}

void TDestTableView::TableChanged(QObject* sender) {
  FillUpdateKeys();
  RefreshChildTables();
  DoChange(sender);
}

void TDestTableView::LoadTypeChanged(QObject* sender) {
  ShowUpdateKey();
  DoChange(sender);
}

void TDestTableView::CreateNewTable() {
  if (!FFactory)
    return;
  // The dialog and the creator are made once and reused; FCreateDialog keeps a pointer to the
  // dialog after the creator takes ownership of it.
  if (!FTableCreator) {
    auto dialog = std::make_unique<TDestCreateTableDlg>(FTableBox->window());
    FCreateDialog = dialog.get();
    FTableCreator = std::make_unique<TDestTableCreator>(*FFactory, std::move(dialog));
  }
  static_cast<TDestCreateTableDlg*>(FCreateDialog)->SetSchema(FSchema);
  FTableCreator->FSchema = FSchema.toStdString();
  FTableCreator->SetSourceOptions(FSourceOptions);
  TChildTableOptions children;
  GetChildTables(children);
  // The options live in this call's frame, so the creator's pointer to them is cleared right after
  // Execute.
  FTableCreator->SetChildTableOptions(&children);
  const bool created = FTableCreator->Execute();
  FTableCreator->SetChildTableOptions(nullptr);
  if (!created)
    return;
  // The list is refilled before the new table is selected, so the new name can be found in it.
  FillTables();
  SelectTable(Q(FTableCreator->GetCreatedTableName()));
  RefreshChildTables();
  DoChange(FNewTable);
}

void TDestTableView::RefreshTables() {
  const TWaitCursor wait;
  // The selection is kept by name across the refill.
  const QString table = Table();
  FillTables();
  SelectTable(table);
  RefreshChildTables();
}

void TDestTableView::Refuse(QComboBox* box, const char* message) {
  ShowPageMessage(box, message);
  box->setFocus();
}

// Checks in page order and stops at the first failure, showing a message and focusing that box: a
// table, a load type, and for Update or Upsert an update key.
bool TDestTableView::Validate() {
  if (Table().trimmed().isEmpty()) {
    Refuse(FTableBox, "select table name");
    return false;
  }
  if (LoadType().trimmed().isEmpty()) {
    Refuse(FLoadTypeBox, "select load type");
    return false;
  }
  const QString type = LoadType();
  if ((type == "Update" || type == "Upsert") && UpdateKey().isEmpty()) {
    Refuse(FUpdateKeyBox, "select update key");
    return false;
  }
  return true;
}

}  // namespace lumbrix::ui

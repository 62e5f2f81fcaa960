/*
 * Holds the create-table dialog's logic apart from its widgets, working on a columns model and an
 * indexes model it holds by reference. Rows come from proposed field types or from an existing
 * table's TTableInfo. Names pass through the creator's normalising and uniqueness rules, and
 * proposed types are remembered for Auto Detect. Validate reports the first problem in the table
 * name, the columns, then the indexes. CollectTableInfo turns the grids back into FTableInfo,
 * which BuildSql and CreateTable hand to the creator. Without a creator, names and types pass
 * through unchanged and the type lists are empty.
 */
#include "ui/dialogs/CreateTableController.h"

#include <exception>

#include "db/dictionary/DBDictionary.h"
#include "db/tablecreate/TableCreator.h"
#include "ui/dialogs/CreateTableColumnsModel.h"
#include "ui/dialogs/CreateTableIndexesModel.h"

namespace lumbrix::ui {

namespace {

std::string Std(const QString& text) {
  return text.toStdString();
}

QString QStr(const std::string& text) {
  return QString::fromStdString(text);
}

QString Trimmed(const QString& text) {
  return QStr(Trim(Std(text)));
}

const char* FlagText(bool on) {
  // Writes a flag in the "-1" or "0" form, which ReadFlag reads back as true or false.
  return on ? "-1" : "0";
}

// Catalog flags arrive as "-1", "1" or "true"; anything else reads as false.
bool ReadFlag(const TNameValueList& list, const std::string& name) {
  const std::string value = Trim(list.Value(name));
  return value == "-1" || value == "1" || SameText(value, "true");
}

// A selection beyond the last row stands for the last row.
int ClampSelected(int selected, int count) {
  // With no rows this gives -1, which callers treat as no selection.
  return selected >= count ? count - 1 : selected;
}

int InsertPosition(int selected, int count) {
  selected = ClampSelected(selected, count);
  if (count == 0)
    return 0;
  // Example with 3 rows: selected 0 inserts at 1, selected 9 clamps to 2 and inserts at 3, and no
  // selection (-1) appends at 3.
  return selected < 0 ? count : selected + 1;
}

TCreateTableProblem Problem(TCreateTableProblem::TPlace place, const QString& message, int row = -1,
                            int column = 0) {
  // Row -1 marks a problem not tied to a grid row, such as one with the table name.
  TCreateTableProblem problem;
  problem.Place = place;
  problem.Message = message;
  problem.Row = row;
  problem.Column = column;
  return problem;
}

}  // namespace

TCreateTableController::TCreateTableController(TCreateTableColumnsModel& columns,
                                               TCreateTableIndexesModel& indexes)
    : FColumns(columns), FIndexes(indexes) {}

const QString& TCreateTableController::AutoDetect() {
  // This is the first entry of FieldTypeModes, and ApplyFieldTypeMode compares against it to
  // restore proposed types.
  static const QString text = QStringLiteral("Auto Detect");
  return text;
}

QStringList TCreateTableController::TypeNames() const {
  QStringList names;
  if (FCreator)
    for (const std::string& name : FCreator->TypeNames())
      names << QStr(name);
  return names;
}

QStringList TCreateTableController::FieldTypeModes() const {
  QStringList modes{AutoDetect()};
  if (FCreator)
    for (const std::string& mode : FCreator->FieldTypeModes())
      modes << QStr(mode);
  return modes;
}

QString TCreateTableController::NormalizeTableName(const QString& name) const {
  return FCreator ? QStr(FCreator->NormalizeTableName(Std(name))) : name;
}

TSchemaChoice TCreateTableController::SchemaChoice(TDBDictionary* dictionary,
                                                   const QString& preferred) {
  TSchemaChoice choice;
  // The choice stays hidden and empty unless a connected dictionary supports schemas.
  if (!dictionary || !dictionary->Connection() || !dictionary->SupportsSchemas())
    return choice;
  choice.Visible = true;
  for (const std::string& schema : dictionary->GetSchemas())
    choice.Items << QStr(schema);
  // The preferred name is kept when the list holds it in any case, keeping its own spelling;
  // otherwise the dictionary's default schema is chosen.
  choice.Selected = !preferred.isEmpty() && choice.Items.contains(preferred, Qt::CaseInsensitive)
                        ? preferred
                        : QStr(dictionary->GetDefaultSchema());
  return choice;
}

QString TCreateTableController::UniqueFieldName(const QString& name,
                                                std::vector<std::string>& placed) const {
  // placed collects the names given so far in this fill, so the creator can make each new name
  // differ from them. Without a creator, a duplicate name passes as it is.
  std::string normalized = FCreator ? FCreator->NormalizeFieldName(Std(name)) : Std(name);
  if (FCreator)
    normalized = FCreator->UniqueFieldName(normalized, placed);
  placed.push_back(normalized);
  return QStr(normalized);
}

void TCreateTableController::FillFromProposedColumns(const TNameValueList& fieldTypes) {
  FProposedTypes.Clear();
  // A fill from proposals starts with an empty index grid.
  FIndexes.SetRows({});
  QVector<TCreateTableColumn> rows;
  std::vector<std::string> placed;
  const std::string defaultType = FCreator ? FCreator->DefaultFieldType() : std::string();
  for (std::size_t i = 0; i < fieldTypes.Count(); ++i) {
    TCreateTableColumn row;
    row.FieldName = UniqueFieldName(QStr(fieldTypes.NameAt(i)), placed);
    // An empty proposed type falls back to the creator's default type, or stays empty when there
    // is no creator.
    const std::string type = fieldTypes.ValueAt(i).empty() ? defaultType : fieldTypes.ValueAt(i);
    row.DataType = QStr(type);
    // Proposals are keyed by the final, made-unique name, which is the name ApplyFieldTypeMode
    // looks up later.
    FProposedTypes.SetValue(Std(row.FieldName), type);
    rows << row;
  }
  FColumns.SetRows(rows);
}

void TCreateTableController::FillFromTableInfo(const TTableInfo& info) {
  FProposedTypes.Clear();
  QVector<TCreateTableColumn> rows;
  std::vector<std::string> placed;
  const std::string defaultType = FCreator ? FCreator->DefaultFieldType() : std::string();
  for (const std::string& field : info.FFieldNames) {
    TCreateTableColumn row;
    row.FieldName = UniqueFieldName(QStr(field), placed);
    std::string type = info.FFieldTypes.Value(field);
    if (type.empty())
      type = defaultType;
    row.DataType = QStr(type);
    FProposedTypes.SetValue(Std(row.FieldName), type);
    row.DefaultValue = QStr(info.FDefaultValues.Value(field));
    row.NotNull = ReadFlag(info.FNotNull, field);
    row.PrimaryKey = ReadFlag(info.FPrimaryKey, field);
    row.AutoIncrement = ReadFlag(info.FIdentity, field);
    rows << row;
  }
  FColumns.SetRows(rows);
  QVector<TCreateTableIndex> indexes;
  for (std::size_t i = 0; i < info.FIndexColumns.Count(); ++i) {
    TCreateTableIndex index;
    index.IndexName = QStr(info.FIndexColumns.NameAt(i));
    index.Columns = QStr(info.FIndexColumns.ValueAt(i));
    const QString kind = QStr(info.FIndexKinds.Value(info.FIndexColumns.NameAt(i)));
    // Index kinds outside the model's list, compared regardless of case, become NON_UNIQUE; known
    // kinds are stored in upper case.
    index.IndexType = TCreateTableIndexesModel::IndexTypes().contains(kind, Qt::CaseInsensitive)
                          ? kind.toUpper()
                          : QStringLiteral("NON_UNIQUE");
    indexes << index;
  }
  FIndexes.SetRows(indexes);
}

void TCreateTableController::ApplyFieldTypeMode(const QString& mode) {
  for (int row = 0; row < FColumns.rowCount(); ++row) {
    // Any mode other than Auto Detect sets every row to that type, including rows the user added.
    if (mode != AutoDetect()) {
      FColumns.SetDataType(row, mode);
      continue;
    }
    // A row the user added has no proposal; it keeps what it has.
    const std::string name = Std(FColumns.Row(row).FieldName);
    // A row renamed since the fill no longer matches its proposal, so it also keeps its current
    // type.
    if (FProposedTypes.Contains(name))
      FColumns.SetDataType(row, QStr(FProposedTypes.Value(name)));
  }
}

int TCreateTableController::InsertColumnRow(int selected) {
  const int row = InsertPosition(selected, FColumns.rowCount());
  FColumns.InsertRow(row);
  return row;
}

int TCreateTableController::InsertIndexRow(int selected) {
  const int row = InsertPosition(selected, FIndexes.rowCount());
  FIndexes.InsertRow(row);
  return row;
}

QString TCreateTableController::DeleteColumnRow(int selected) {
  // Deleting from an empty grid does nothing and shows no message.
  if (FColumns.rowCount() == 0)
    return {};
  selected = ClampSelected(selected, FColumns.rowCount());
  // A selection past the end deletes the last row; only a negative selection asks the user to
  // choose.
  if (selected < 0)
    return QStringLiteral("Please select the COLUMN you want to delete.");
  FColumns.RemoveRow(selected);
  return {};
}

QString TCreateTableController::DeleteIndexRow(int selected) {
  if (FIndexes.rowCount() == 0)
    return {};
  selected = ClampSelected(selected, FIndexes.rowCount());
  if (selected < 0)
    return QStringLiteral("Please select the INDEX you want to delete.");
  FIndexes.RemoveRow(selected);
  return {};
}

TCreateTableProblem TCreateTableController::Validate(const QString& tableName) const {
  using P = TCreateTableProblem;
  // The checks run in order and the first failure is returned, so the dialog shows one problem at
  // a time.
  const QString name = Trimmed(tableName);
  if (name.isEmpty())
    return Problem(P::plTableName, QStringLiteral("Please input Table Name"));
  if (FCreator) {
    const std::string message = FCreator->ValidateTableName(Std(name));
    if (!message.empty())
      return Problem(P::plTableName, QStr(message));
  }
  if (FColumns.rowCount() == 0)
    return Problem(P::plColumns, QStringLiteral("No Field, Please add"));
  // ValidateColumns returns {} when every row passes, and this test treats that as no problem.
  if (TCreateTableProblem problem = ValidateColumns())
    return problem;
  return ValidateIndexes();
}

TCreateTableProblem TCreateTableController::ValidateColumns() const {
  using P = TCreateTableProblem;
  using M = TCreateTableColumnsModel;
  for (int i = 0; i < FColumns.rowCount(); ++i) {
    const TCreateTableColumn& row = FColumns.Row(i);
    const QString n = QString::number(i + 1);
    const QString name = Trimmed(row.FieldName);
    const QString type = Trimmed(row.DataType);
    if (name.isEmpty())
      return Problem(P::plColumns, "Please input Field Name, Row: " + n, i, M::colFieldName);
    // The creator's message is shown with the row number after it.
    const std::string rejected = FCreator ? FCreator->ValidateFieldName(Std(name)) : "";
    if (!rejected.empty())
      return Problem(P::plColumns, QStr(rejected) + " Row: " + n, i, M::colFieldName);
    if (type.isEmpty())
      return Problem(P::plColumns, "Please select Data Type, Row: " + n, i, M::colDataType);
    // This is checked only when a creator can judge the type. The problem points the user at the
    // row's Primary Key check box.
    if (row.PrimaryKey && FCreator && FCreator->IsNonKeyType(Std(type)))
      return Problem(P::plColumns, "can not set primary key to data type " + type, i,
                     M::colPrimaryKey);
    // Each row is compared with every earlier row by trimmed, case-sensitive name, so the later
    // row of a pair is marked. Example: "id" on rows 1 and 3 gives "Duplicate column name "id" at
    // row 1 and row 3", with Row set to 2.
    for (int j = 0; j < i; ++j)
      if (Trimmed(FColumns.Row(j).FieldName) == name)
        return Problem(P::plColumns,
                       "Duplicate column name \"" + name + "\" at row " + QString::number(j + 1) +
                           " and row " + n,
                       i, M::colFieldName);
  }
  return {};
}

TCreateTableProblem TCreateTableController::ValidateIndexes() const {
  using P = TCreateTableProblem;
  using M = TCreateTableIndexesModel;
  for (int i = 0; i < FIndexes.rowCount(); ++i) {
    const TCreateTableIndex& row = FIndexes.Row(i);
    const QString n = QString::number(i + 1);
    const QString name = Trimmed(row.IndexName);
    if (name.isEmpty())
      return Problem(P::plIndexes, "Please input Index Name, Row: " + n, i, M::colIndexName);
    const std::string rejected = FCreator ? FCreator->ValidateIndexName(Std(name)) : "";
    if (!rejected.empty())
      return Problem(P::plIndexes, QStr(rejected) + " Row: " + n, i, M::colIndexName);
    if (Trimmed(row.Columns).isEmpty())
      return Problem(P::plIndexes, "Please input Columns, Row: " + n, i, M::colColumns);
    // The same duplicate rule as for columns, applied to trimmed index names.
    for (int j = 0; j < i; ++j)
      if (Trimmed(FIndexes.Row(j).IndexName) == name)
        return Problem(P::plIndexes,
                       "Duplicate index name \"" + name + "\" at row " + QString::number(j + 1) +
                           " and row " + n,
                       i, M::colIndexName);
  }
  return {};
}

const TTableInfo& TCreateTableController::CollectTableInfo(const QString& schema,
                                                           const QString& tableName) {
  // FTableInfo is rebuilt from scratch on each call; the returned reference shows the new content
  // after the next call.
  FTableInfo = TTableInfo();
  FTableInfo.FSchema = Std(schema);
  FTableInfo.FTableName = Std(Trimmed(tableName));
  // Flags of columns the creator does not offer stay off, whatever a loaded table said.
  const bool identity = FCreator && FCreator->SupportsAutoIncrement();
  // Defaults are kept when there is no creator, while identity needs a creator that supports it.
  const bool defaults = !FCreator || FCreator->SupportsDefaultValue();
  for (const TCreateTableColumn& row : FColumns.Rows()) {
    const std::string name = Std(Trimmed(row.FieldName));
    FTableInfo.FFieldNames.push_back(name);
    FTableInfo.FFieldTypes.Add(name, Trim(Std(row.DataType)));
    // Flags are written as "-1" or "0", the same form FillFromTableInfo reads back through
    // ReadFlag.
    FTableInfo.FNotNull.Add(name, FlagText(row.NotNull));
    FTableInfo.FPrimaryKey.Add(name, FlagText(row.PrimaryKey));
    FTableInfo.FIdentity.Add(name, FlagText(identity && row.AutoIncrement));
    FTableInfo.FDefaultValues.Add(name, defaults ? Trim(Std(row.DefaultValue)) : "");
  }
  for (const TCreateTableIndex& row : FIndexes.Rows()) {
    const std::string name = Std(Trimmed(row.IndexName));
    FTableInfo.FIndexColumns.Add(name, Trim(Std(row.Columns)));
    // Index kinds are copied as the model holds them, without trimming.
    FTableInfo.FIndexKinds.Add(name, Std(row.IndexType));
  }
  return FTableInfo;
}

QString TCreateTableController::BuildSql(const QString& schema, const QString& tableName) {
  CollectTableInfo(schema, tableName);
  // The creator gets a pointer to the member FTableInfo, which lives as long as this controller.
  // BuildSql needs a creator to be set.
  FCreator->SetTableInfo(&FTableInfo);
  FCreator->BuildSql();
  return QStr(FCreator->GetAllSql());
}

TCreateTableOutcome TCreateTableController::CreateTable(const QString& schema,
                                                        const QString& tableName) {
  TCreateTableOutcome outcome;
  QString error;
  try {
    outcome.Sql = BuildSql(schema, tableName);
    // If building the SQL throws, Sql is never assigned and the creator is not called.
    outcome.Created = FCreator->CreateTable();
  } catch (const std::exception& e) {
    error = QStr(e.what());
  }
  // IsError follows Created alone, so a creator that returns false without throwing still reports
  // failure, with no reason appended.
  outcome.IsError = !outcome.Created;
  outcome.Message =
      outcome.Created ? QStringLiteral("Table created.") : QStringLiteral("Table create failed.");
  // Without the database's reason the user could not correct the design.
  if (!error.isEmpty())
    outcome.Message += "\n" + error;
  return outcome;
}

}  // namespace lumbrix::ui

/*
 * Turns a source's field list into a proposed table and hands it to the "Create Table" dialog,
 * which does the creating through a kind-specific table creator. TTableCreateHelper maps each
 * source field type to a destination column type and lets the kind's DB helper adjust the result.
 * TCreateTableCommand reads that helper and the table creator through pointers it does not own, so
 * SetTableCreator and SetCreateHelper must be called before Execute. TDestTableCreator wires a
 * factory's dictionary, SQL executor and a new table creator into one command and refills the
 * helper from the session's source on each Execute. TNewTableCreator runs the same path with no
 * source, so the dialog opens with no proposed columns.
 */
#include "db/tablecreate/CreateTableCommand.h"

#include "base/DBKindNames.h"
#include "base/Errors.h"
#include "base/Log.h"
#include "db/destoptions/ChildTableOptions.h"
#include "db/dictionary/DBHelper.h"
#include "db/factory/DBObjectFactory.h"
#include "db/tablecreate/TableCreator.h"
#include "db/writer/ChildTableNames.h"
#include "db/writer/ChildTablePreview.h"
#include "session/SourceOptions.h"
#include "source/reader/TableStruct.h"

namespace lumbrix {

namespace {

// Formats the pairs as name=value lines ending in CRLF, only for the debug log; an empty list
// gives an empty string.
std::string JoinLines(const TNameValueList& list) {
  std::string text;
  for (std::size_t i = 0; i < list.Count(); ++i)
    text += list.NameAt(i) + "=" + list.ValueAt(i) + "\r\n";
  return text;
}

}  // namespace

// Replaces any earlier proposal and keeps the source's field order. For a kind with no type table,
// MapType answers empty, so every field is still listed but with an empty type.
void TTableCreateHelper::MapTypes(const TNameValueList& fieldTypes, const std::string& kind) {
  TLogger& log = TLog::GetLogger("Global");
  FTypeMap.SetDBType(kind);
  log.Debug("Source DB Type: Query");
  log.Debug(JoinLines(fieldTypes));
  FMappedTypes.Clear();
  for (std::size_t i = 0; i < fieldTypes.Count(); ++i)
    FMappedTypes.Add(fieldTypes.NameAt(i), FTypeMap.MapType(fieldTypes.ValueAt(i)));
  // The helper class is chosen by a class name built from the kind and is used only for this
  // in-place adjustment of the mapped list.
  TRttiUtil::CreateAs<TDBHelper>(GetDBClassName(kind, "DBHelper"))->AdjustMappedTypes(FMappedTypes);
  log.Debug("Dest DB Type: " + kind);
  log.Debug(JoinLines(FMappedTypes));
}

TCreateTableCommand::TCreateTableCommand(std::unique_ptr<TCreateTableDialog> dialog)
    : FDialog(std::move(dialog)) {}

TCreateTableCommand::~TCreateTableCommand() = default;

// Made on first use, so both Execute paths and SetTableCreator work when no dialog was injected;
// SetTableCreator calls this, so wiring a creator already creates the dialog.
TCreateTableDialog& TCreateTableCommand::Dialog() {
  if (!FDialog)
    FDialog = TRttiUtil::CreateAs<TCreateTableDialog>("UCreateTableDlg.TCreateTableDlg");
  return *FDialog;
}

// The creator is kept for BuildFieldTypes and for table name normalization in Execute, and is also
// passed on to the dialog.
void TCreateTableCommand::SetTableCreator(TTableCreator* creator) {
  FTableCreator = creator;
  Dialog().SetTableCreator(creator);
}

// The helper's mapped types take precedence as a whole; only when it has none are the bare field
// names proposed with the creator's default type. For example, names {"A", "", "A"} give "A",
// "Field_1" and "A_2", each with the default type.
void TCreateTableCommand::BuildFieldTypes() {
  FFieldTypes.Clear();
  if (FCreateHelper->HasMappedTypes()) {
    FFieldTypes = FCreateHelper->FMappedTypes;
    return;
  }
  const std::vector<std::string>& names = FCreateHelper->FFieldNames;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The placeholder uses the zero-based position, so an empty third name becomes "Field_2".
    std::string name = names[i].empty() ? "Field_" + std::to_string(i) : names[i];
    if (FFieldTypes.Contains(name)) {
      // Takes the first free suffix from 2 upward, so three "A" names become A, A_2 and A_3.
      for (int n = 2;; ++n)
        if (!FFieldTypes.Contains(name + "_" + std::to_string(n))) {
          name += "_" + std::to_string(n);
          break;
        }
    }
    FFieldTypes.Add(name, FTableCreator->DefaultFieldType());
  }
}

// Every setter runs before Prepare, and ShowModal's answer tells whether a table was created.
bool TCreateTableCommand::Execute() {
  TCreateTableDialog& dialog = Dialog();
  dialog.SetDictionary(FDictionary);
  // The creator cleans the name for its kind; on DB2, for example, "my table" becomes "MY_TABLE".
  dialog.SetTableName(FTableCreator->NormalizeTableName(FCreateHelper->FTableName));
  BuildFieldTypes();
  dialog.SetFieldTypes(FFieldTypes);
  dialog.Prepare();
  return dialog.ShowModal();
}

// Describes an existing table instead of a proposal; the helper and FFieldTypes are left alone, so
// FieldTypes still returns what the last Execute built.
bool TCreateTableCommand::ExecuteWithTableInfo(const TTableInfo& info) {
  TCreateTableDialog& dialog = Dialog();
  dialog.SetDictionary(FDictionary);
  dialog.SetTableInfo(info);
  dialog.Prepare();
  return dialog.ShowModal();
}

std::string TCreateTableCommand::GetCreatedTableName() const {
  // Empty when no dialog was ever made.
  return FDialog ? FDialog->GetCreatedTableName() : std::string();
}

// FCommand is declared after FHelper and FTableCreator, so it is destroyed first and its
// non-owning pointers never outlive what they point to. The creator does not exist yet when
// FCommand is built, so it is passed in only once made.
TDestTableCreator::TDestTableCreator(TDBObjectFactory& factory,
                                     std::unique_ptr<TCreateTableDialog> dialog)
    : FKind(factory.GetDBType()), FCommand(std::move(dialog)) {
  FCommand.SetDictionary(&factory.GetDictionary());
  FCommand.SetCreateHelper(&FHelper);
  FTableCreator = TDBObjectFactory::CreateTableCreator(FKind);
  // The creator needs the executor before CreateTable runs its statements.
  FTableCreator->SetSqlExecutor(&factory.GetSqlExecutor());
  FCommand.SetTableCreator(FTableCreator.get());
}

TDestTableCreator::~TDestTableCreator() = default;

bool TDestTableCreator::Execute() {
  // Each run starts from an empty proposal, so a second Execute carries nothing over from the
  // previous source. Without source options, the helper stays empty and the dialog gets no
  // columns.
  FHelper.FSchema = FSchema;
  FHelper.FMappedTypes.Clear();
  FHelper.FFieldNames.clear();
  if (FSourceOptions) {
    FHelper.FTableName = FSourceOptions->DefaultDestName();
    // Called before TableStruct is read, so the field list is taken after this call.
    FSourceOptions->SelectAllForTable();
    FHelper.MapTypes(FSourceOptions->TableStruct().GetFieldTypeNames(), FKind);
    if (FChildOptions && FChildOptions->IsActive())
      ProposeParentOfChildTables();
  }
  return FCommand.Execute();
}

// The arrays that go into child tables are no columns of the parent, and a record id links
// its rows to theirs when the session names no update key (an unused column otherwise).
void TDestTableCreator::ProposeParentOfChildTables() {
  // Mapped {id, name, tags}, with tags an array column, becomes {id, name, <record id field>
  // bigint}. The record id is appended at the end only when no column of that name exists yet.
  for (const std::string& column :
       TChildTablePreview::ArrayColumns(*FChildOptions, *FSourceOptions))
    if (const int at = FHelper.FMappedTypes.IndexOfName(column); at >= 0)
      FHelper.FMappedTypes.Delete(static_cast<std::size_t>(at));
  const std::string recordId(TChildTableNames::kRecordIdField);
  if (!FHelper.FMappedTypes.Contains(recordId))
    FHelper.FMappedTypes.Add(recordId, "bigint");
}

bool TNewTableCreator::Execute(TDBObjectFactory& factory,
                               std::unique_ptr<TCreateTableDialog> dialog) {
  // The creator, with its command and dialog, lives only for this call; with no source options
  // set, the proposal is empty.
  TDestTableCreator creator(factory, std::move(dialog));
  return creator.Execute();
}

}  // namespace lumbrix

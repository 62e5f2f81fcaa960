#pragma once

#include <QString>
#include <QStringList>

#include <string>

#include "base/StrUtils.h"
#include "db/dictionary/TableInfo.h"

namespace lumbrix {
class TDBDictionary;
class TTableCreator;
}  // namespace lumbrix

namespace lumbrix::ui {

class TCreateTableColumnsModel;
class TCreateTableIndexesModel;

// The first input problem of the create-table dialog: its message and where to put the
// user (the table name edit, or a cell of one of the grids).
struct TCreateTableProblem {
  enum TPlace { plNone, plTableName, plColumns, plIndexes };
  TPlace Place = plNone;
  QString Message;
  int Row = -1;  // 0-based grid row, -1 for the grid as a whole
  int Column = 0;
  explicit operator bool() const { return Place != plNone; }
};

// What a creation attempt shows in the "Sql Message" form.
struct TCreateTableOutcome {
  bool Created = false;
  QString Sql;
  QString Message;
  bool IsError = false;
};

// Which schemas the dialog offers.
struct TSchemaChoice {
  bool Visible = false;
  QStringList Items;
  QString Selected;
};

// Decides everything the create-table dialog does with its two grids and the table
// creator, so the dialog itself only shows the answers. The creator and the models are not
// owned and must outlive the controller. Main thread only.
class TCreateTableController {
 public:
  TCreateTableController(TCreateTableColumnsModel& columns, TCreateTableIndexesModel& indexes);

  static const QString& AutoDetect();

  void SetTableCreator(TTableCreator* creator) { FCreator = creator; }
  TTableCreator* Creator() const { return FCreator; }
  QStringList TypeNames() const;
  // "Auto Detect" followed by the creator's field type modes.
  QStringList FieldTypeModes() const;
  QString NormalizeTableName(const QString& name) const;
  // The schemas when the database has any; preferred when it is one of them, else the
  // database's default schema.
  static TSchemaChoice SchemaChoice(TDBDictionary* dictionary, const QString& preferred);

  // Proposed columns: FieldName=type; empty types take the creator's default type.
  void FillFromProposedColumns(const TNameValueList& fieldTypes);
  // The grids from an existing table's structure.
  void FillFromTableInfo(const TTableInfo& info);
  // "Auto Detect" gives each row back its proposed type; any other mode sets every row to it.
  void ApplyFieldTypeMode(const QString& mode);

  // The row the new row got.
  int InsertColumnRow(int selected);
  int InsertIndexRow(int selected);
  // Empty when a row was deleted or there was none; else the message to show.
  QString DeleteColumnRow(int selected);
  QString DeleteIndexRow(int selected);

  TCreateTableProblem Validate(const QString& tableName) const;
  // The description made from the form; it stays here for the creator to read.
  const TTableInfo& CollectTableInfo(const QString& schema, const QString& tableName);
  // The statements the creator builds for the form; raises the creator's errors.
  QString BuildSql(const QString& schema, const QString& tableName);
  // Creates the table (the form must be valid); database errors end in a failed outcome.
  TCreateTableOutcome CreateTable(const QString& schema, const QString& tableName);

  const TNameValueList& ProposedTypes() const { return FProposedTypes; }

 private:
  QString UniqueFieldName(const QString& name, std::vector<std::string>& placed) const;
  TCreateTableProblem ValidateColumns() const;
  TCreateTableProblem ValidateIndexes() const;

  TCreateTableColumnsModel& FColumns;
  TCreateTableIndexesModel& FIndexes;
  TTableCreator* FCreator = nullptr;
  TNameValueList FProposedTypes;
  TTableInfo FTableInfo;
};

}  // namespace lumbrix::ui

#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>

#include "db/writer/ChildTableWriter.h"
#include "ui/framework/DataConvertView.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolButton;

namespace lumbrix {
class TChildTableOptions;
class TDBObjectFactory;
class TDestTableCreator;
class TSourceOptions;
}  // namespace lumbrix

namespace lumbrix::ui {

class TCreateTableDlg;
class TDestTableUIPackage;

// The table part of the target page: the tables of the current schema, "Create New Table"
// (a table proposed from the source's structure), "Refresh Tables", the load type and, for
// "Update" and "Upsert", the update key with the table's key columns first.
//
// Below them, the child tables: how many array levels become tables, scalar arrays as a table
// or as JSON text, what an absent array does on Update and Upsert, whether the run creates
// the missing tables, and the list of the tables the import will write (the array's path,
// the table's name, editable, and whether it exists), learnt from the source as the run
// learns it.
//
// Lists the program fills itself never report a change; a user's choice of table, load type
// or update key, and a table created here, do.
class TDestTableView : public TDataConvertView {
  Q_OBJECT
 public:
  // The factory (the destination database) and the controls are not owned; without a
  // factory the lists stay empty and no table can be created.
  TDestTableView(TDestTableUIPackage& package, TDBObjectFactory* factory);
  ~TDestTableView() override;

  // Refuses an empty table, an empty load type, or an update key missing where one is used.
  bool Validate() override;

  // Refills the tables for another schema and keeps the selected table when it is there too.
  void SetSchema(const QString& name);
  const QString& Schema() const { return FSchema; }
  // The item of that text (none when absent); the update keys follow the table.
  void SelectTable(const QString& name);
  QString Table() const;
  // An item of the list; an unknown load type leaves the choice as it is.
  void SelectLoadType(const QString& loadType);
  QString LoadType() const;
  // None when the table has no column of that name.
  void SelectUpdateKey(const QString& name);
  QString UpdateKey() const;
  // Not owned; the source whose structure a new table is proposed from.
  void SetSourceOptions(TSourceOptions* options) { FSourceOptions = options; }

  // The child table choices and the names the user gave (or a session stored).
  void SetChildTables(const TChildTableOptions& options);
  void GetChildTables(TChildTableOptions& options) const;
  // Lists the child tables again, after the source, the table or the choices changed.
  void RefreshChildTables();

  // The buttons' actions.
  void CreateNewTable();
  // "Create Child Tables": the statements the run would create the missing child tables with,
  // shown, and run when the user agrees.
  void CreateChildTables();
  void RefreshTables();

  // Key columns first (primary key, then single-column unique keys), then the other columns.
  static QStringList KeyColumnsFirst(TDBObjectFactory& factory, const QString& schema,
                                     const QString& table);

 private:
  void FillTables();
  void FillUpdateKeys();
  void ShowUpdateKey();
  void TableChanged(QObject* sender);
  void LoadTypeChanged(QObject* sender);
  void Refuse(QComboBox* box, const char* message);
  void ShowChildChoices();
  std::vector<TChildTableWriter::TMissingTable> MissingChildTables();
  void ChildChoiceChanged(QObject* sender);
  void ChildNameEdited(int row, int column);

  QComboBox* FTableBox;
  QToolButton* FNewTable;
  QToolButton* FRefreshTables;
  QComboBox* FLoadTypeBox;
  QLabel* FUpdateKeyLabel;
  QComboBox* FUpdateKeyBox;
  QSpinBox* FChildLevels;
  QComboBox* FScalarArrays;
  QComboBox* FAbsentArray;
  QCheckBox* FCreateChildTables;
  QPushButton* FCreateChildTablesNow;
  QTableWidget* FChildTables;
  // By array path: the names the user typed or the session stored; the others are proposed.
  std::map<std::string, std::string> FChildNames;
  TDBObjectFactory* FFactory;
  TSourceOptions* FSourceOptions = nullptr;
  QString FSchema;
  std::unique_ptr<TDestTableCreator> FTableCreator;
  TCreateTableDlg* FCreateDialog = nullptr;  // owned by the creator
};

}  // namespace lumbrix::ui

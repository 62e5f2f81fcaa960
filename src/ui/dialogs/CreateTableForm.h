#pragma once

#include <QDialog>

#include <functional>
#include <memory>

#include "base/StrUtils.h"
#include "ui/dialogs/CreateTableController.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableView;
class QToolButton;
class QPushButton;
class QWidget;
class QsciScintilla;

namespace lumbrix {
class TDBDictionary;
class TTableCreator;
class TTableInfo;
}  // namespace lumbrix

namespace lumbrix::ui {

class TCreateTableColumnsModel;
class TCreateTableComboDelegate;
class TCreateTableIndexesModel;
class TSqlMessageForm;

// The "Create Table" window: a table name, an optional schema, a grid of columns and one of
// indexes, the generated statement on request, and OK to create the table through the table
// creator (not owned). What to do is decided by its controller.
class TCreateTableForm : public QDialog {
  Q_OBJECT

 public:
  // Shows a message to the user; tests replace it to read the message without a box.
  using TMessageShower = std::function<void(const QString& message)>;
  // Shows the "Sql Message" form modally.
  using TSqlMessageShower = std::function<void(TSqlMessageForm& form)>;

  explicit TCreateTableForm(QWidget* parent = nullptr);
  ~TCreateTableForm() override;

  void SetViewOnly(bool viewOnly);
  bool ViewOnly() const { return FViewOnly; }
  void SetTableCreator(TTableCreator* creator);
  void SetSchemas(TDBDictionary* dictionary);
  void SelectSchema(const QString& name);
  void SetTableName(const QString& name);
  QString GetTableName() const;
  void FillFromProposedColumns(const TNameValueList& fieldTypes);
  void FillFromTableInfo(const TTableInfo& info);
  // True when the last OK created the table.
  bool Created() const { return FCreated; }
  QString CreatedTableName() const { return FCreatedTableName; }

  TCreateTableController& Controller() { return *FController; }
  TCreateTableColumnsModel& ColumnsModel() { return *FColumnsModel; }
  TCreateTableIndexesModel& IndexesModel() { return *FIndexesModel; }
  void SetMessageShower(TMessageShower shower) { FMessageShower = std::move(shower); }
  void SetSqlMessageShower(TSqlMessageShower shower) { FSqlMessageShower = std::move(shower); }
  bool SqlViewShown() const;

  void ShowSqlView();
  void ShowFormView();
  // Escape and the window's close button cancel as "Cancel" does.
  void reject() override;

 private:
  void BuildHeader(QWidget* panel);
  QWidget* BuildGridPage(QTableView* grid, QToolButton* insert, QToolButton* remove);
  void BuildTabs();
  void BuildSqlPanel();
  void BuildButtons();
  void LayOut();
  void Wire();
  void ApplyColumnVisibility();

  void OnOk();
  void OnCancel();
  void OnFieldTypeModeChanged(int index);
  void OnInsertColumn();
  void OnDeleteColumn();
  void OnInsertIndex();
  void OnDeleteIndex();
  void OnChangeViewClicked();
  void ShowMessage(const QString& message);
  void ShowProblem(const TCreateTableProblem& problem);
  void ShowSqlMessage(const TCreateTableOutcome& outcome);
  QString Schema() const;

  TCreateTableColumnsModel* FColumnsModel;
  TCreateTableIndexesModel* FIndexesModel;
  std::unique_ptr<TCreateTableController> FController;
  TCreateTableComboDelegate* FTypeDelegate;
  TCreateTableComboDelegate* FIndexTypeDelegate;

  QWidget* FDesignPanel;  // pnlDesign
  QWidget* FSqlPanel;     // pnlSql
  QLabel* FTableNameLabel;
  QLineEdit* FTableName;        // edtTableName
  QLabel* FSchemaLabel;         // lblSchema
  QComboBox* FSchema;           // cbbSchema
  QLabel* FFieldTypeModeLabel;  // lblFieldTypeMode
  QComboBox* FFieldTypeMode;    // cbbFieldTypeMode
  QTabWidget* FTabs;            // pcTable
  QWidget* FColumnsPage;
  QWidget* FIndexesPage;
  QTableView* FColumnsGrid;  // grdColumns
  QTableView* FIndexesGrid;  // grdIndexes
  QToolButton* FInsertColumn;
  QToolButton* FDeleteColumn;
  QToolButton* FInsertIndex;
  QToolButton* FDeleteIndex;
  QToolButton* FChangeView;  // btnChangeView
  QMenu* FChangeViewMenu;    // pmChangeView
  QsciScintilla* FSql;       // synSql
  QPushButton* FOk;
  QPushButton* FCancel;
  TSqlMessageForm* FSqlMessageForm = nullptr;

  TMessageShower FMessageShower;
  TSqlMessageShower FSqlMessageShower;
  bool FViewOnly = false;
  bool FCreated = false;
  QString FCreatedTableName;
};

}  // namespace lumbrix::ui

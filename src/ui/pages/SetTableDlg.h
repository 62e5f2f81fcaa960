#pragma once

#include "ui/framework/WizardDlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTableView;
class QToolButton;

namespace lumbrix::ui {

class TFieldMapDelegate;
class TFieldMapModel;

// The target page of both import wizards (step "Target"): schema, table (or a new one),
// load type and update key above, the child tables the arrays of the records go into, the
// field map below. The controls carry the names the
// target and field-map packages look up; the controllers decide what they show.
class TSetTableDlg : public TWizardDlg {
  Q_OBJECT
 public:
  explicit TSetTableDlg(QWidget* parent = nullptr);

  QComboBox* SchemaBox() const { return cbbDestSchema; }
  QComboBox* TableBox() const { return cbbDestTable; }
  QComboBox* LoadTypeBox() const { return cbbLoadType; }
  QComboBox* UpdateKeyBox() const { return cbbUpdateKey; }
  QLabel* UpdateKeyLabel() const { return lblUpdateKey; }
  QToolButton* NewTableButton() const { return btnNewTable; }
  QToolButton* RefreshTablesButton() const { return btnRefreshTables; }
  QSpinBox* ChildLevelsBox() const { return spnChildLevels; }
  QComboBox* ScalarArraysBox() const { return cbbScalarArrays; }
  QComboBox* AbsentArrayBox() const { return cbbAbsentArray; }
  QCheckBox* CreateChildTablesBox() const { return chkCreateChildTables; }
  QPushButton* CreateChildTablesButton() const { return btnCreateChildTables; }
  QTableWidget* ChildTablesGrid() const { return grdChildTables; }
  QTableView* FieldsGrid() const { return grdFields; }
  TFieldMapModel& FieldsModel() const { return *FFieldsModel; }
  QLabel* FieldMapNote() const { return lblFieldMapNote; }

 private:
  QWidget* BuildTargetBox();
  QWidget* BuildChildTables();
  QWidget* BuildFieldMap();

  QLabel* lblDestSchema;
  QComboBox* cbbDestSchema;
  QComboBox* cbbDestTable;
  QToolButton* btnNewTable;
  QToolButton* btnRefreshTables;
  QComboBox* cbbLoadType;
  QLabel* lblUpdateKey;
  QComboBox* cbbUpdateKey;
  QSpinBox* spnChildLevels;
  QComboBox* cbbScalarArrays;
  QComboBox* cbbAbsentArray;
  QCheckBox* chkCreateChildTables;
  QPushButton* btnCreateChildTables;
  QTableWidget* grdChildTables;
  QTableView* grdFields;
  TFieldMapModel* FFieldsModel;
  TFieldMapDelegate* FFieldsDelegate;
  QPushButton* btnSelectAll;
  QPushButton* btnSelectNone;
  QLabel* lblFieldMapNote;
};

}  // namespace lumbrix::ui

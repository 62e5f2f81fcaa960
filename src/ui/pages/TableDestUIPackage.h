#pragma once

#include "ui/framework/UIPackage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolButton;

namespace lumbrix::ui {

// The schema controls of the target page.
class TDestSchemaUIPackage : public TPartUIPackage {
 public:
  void BindComponents(QWidget* owner) override;

  QLabel* lblDestSchema = nullptr;
  QComboBox* cbbDestSchema = nullptr;
};

// The table, load type, update key and child table controls of the target page.
class TDestTableUIPackage : public TPartUIPackage {
 public:
  void BindComponents(QWidget* owner) override;

  QComboBox* cbbDestTable = nullptr;
  QToolButton* btnNewTable = nullptr;
  QToolButton* btnRefreshTables = nullptr;
  QComboBox* cbbLoadType = nullptr;
  QLabel* lblUpdateKey = nullptr;
  QComboBox* cbbUpdateKey = nullptr;
  QSpinBox* spnChildLevels = nullptr;
  QComboBox* cbbScalarArrays = nullptr;
  QComboBox* cbbAbsentArray = nullptr;
  QCheckBox* chkCreateChildTables = nullptr;
  QPushButton* btnCreateChildTables = nullptr;
  QTableWidget* grdChildTables = nullptr;
};

// The target area of a table target: the schema and table packages, bound to one page.
class TTableDestUIPackage : public TPartUIPackage {
 public:
  void BindComponents(QWidget* owner) override;

  TDestSchemaUIPackage& SchemaPackage() { return FSchemaPackage; }
  TDestTableUIPackage& TablePackage() { return FTablePackage; }

 private:
  TDestSchemaUIPackage FSchemaPackage;
  TDestTableUIPackage FTablePackage;
};

}  // namespace lumbrix::ui

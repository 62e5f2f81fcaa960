/*
 * Binds the target page's widgets by object name. Each part package looks up its own widgets under
 * the owner, and the table target package binds both parts against the same owner widget.
 */
#include "ui/pages/TableDestUIPackage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

namespace lumbrix::ui {

void TDestSchemaUIPackage::BindComponents(QWidget* owner) {
  lblDestSchema = FindRequired<QLabel>(owner, "lblDestSchema");
  cbbDestSchema = FindRequired<QComboBox>(owner, "cbbDestSchema");
}

void TDestTableUIPackage::BindComponents(QWidget* owner) {
  cbbDestTable = FindRequired<QComboBox>(owner, "cbbDestTable");
  btnNewTable = FindRequired<QToolButton>(owner, "btnNewTable");
  btnRefreshTables = FindRequired<QToolButton>(owner, "btnRefreshTables");
  cbbLoadType = FindRequired<QComboBox>(owner, "cbbLoadType");
  lblUpdateKey = FindRequired<QLabel>(owner, "lblUpdateKey");
  cbbUpdateKey = FindRequired<QComboBox>(owner, "cbbUpdateKey");
  spnChildLevels = FindRequired<QSpinBox>(owner, "spnChildLevels");
  cbbScalarArrays = FindRequired<QComboBox>(owner, "cbbScalarArrays");
  cbbAbsentArray = FindRequired<QComboBox>(owner, "cbbAbsentArray");
  chkCreateChildTables = FindRequired<QCheckBox>(owner, "chkCreateChildTables");
  btnCreateChildTables = FindRequired<QPushButton>(owner, "btnCreateChildTables");
  grdChildTables = FindRequired<QTableWidget>(owner, "grdChildTables");
}

// Both parts search the one owner, so that page must hold the object names of both the schema part
// and the table part.
void TTableDestUIPackage::BindComponents(QWidget* owner) {
  FSchemaPackage.BindComponents(owner);
  FTablePackage.BindComponents(owner);
}

}  // namespace lumbrix::ui

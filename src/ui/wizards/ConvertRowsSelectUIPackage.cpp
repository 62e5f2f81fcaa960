/*
 * Looks up the rows selection combo box, the row count and skip spin boxes, and the skip label on
 * the given form by object name.
 */
#include "ui/wizards/ConvertRowsSelectUIPackage.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

namespace lumbrix::ui {

void TConvertRowsSelectUIPackage::BindComponents(QWidget* owner) {
  ConvertRows = FindRequired<QComboBox>(owner, "cbbConvertRows");
  ConvertRowCount = FindRequired<QSpinBox>(owner, "edtConvertRows");
  SkipRows = FindRequired<QSpinBox>(owner, "edtSkipRows");
  SkipRowsLabel = FindRequired<QLabel>(owner, "lblSkipRows");
}

}  // namespace lumbrix::ui

/*
 * Binds the package's results grid to the owner's child control named "grdTables".
 */
#include "ui/pages/GridBatchOutputUIPackage.h"

#include <QTableWidget>

namespace lumbrix::ui {

void TGridBatchOutputUIPackage::BindComponents(QWidget* owner) {
  grdTables = FindRequired<QTableWidget>(owner, "grdTables");
}

}  // namespace lumbrix::ui

/*
 * Finds the table named "grdPreview" under the owner widget and keeps it for the grid controller.
 */
#include "ui/wizards/GridPreviewUIPackage.h"

#include <QTableWidget>

namespace lumbrix::ui {

void TGridPreviewUIPackage::BindComponents(QWidget* owner) {
  FGrid = FindRequired<QTableWidget>(owner, "grdPreview");
}

}  // namespace lumbrix::ui

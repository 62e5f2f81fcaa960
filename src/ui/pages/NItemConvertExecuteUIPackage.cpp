/*
 * Binds the many-files run area: the one-file controls first, then whichever per-file display the
 * page holds, chosen by whether "grdTables" exists.
 */
#include "ui/pages/NItemConvertExecuteUIPackage.h"

#include <QTableWidget>

namespace lumbrix::ui {

void TNItemConvertExecuteUIPackage::BindComponents(QWidget* owner) {
  TConvertExecuteUIPackage::BindComponents(owner);
  FUsesGrid = FindOptional<QTableWidget>(owner, "grdTables") != nullptr;
  if (FUsesGrid)
    FGridOutput.BindComponents(owner);
  else
    FProgressOutput.BindComponents(owner);
}

}  // namespace lumbrix::ui

/*
 * Binds the owned progress controls first, then requires "btnView" and takes "btnOpenBadFile" only
 * when the form has one.
 */
#include "ui/pages/ConvertExecuteUIPackage.h"

#include <QPushButton>

namespace lumbrix::ui {

void TConvertExecuteUIPackage::BindComponents(QWidget* owner) {
  FOutput.BindComponents(owner);
  btnView = FindRequired<QPushButton>(owner, "btnView");
  btnOpenBadFile = FindOptional<QPushButton>(owner, "btnOpenBadFile");
}

}  // namespace lumbrix::ui

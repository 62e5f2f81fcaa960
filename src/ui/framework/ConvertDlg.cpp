/*
 * Lets a run page refuse to close unless forced or OnCloseQuery agrees.
 */
#include "ui/framework/ConvertDlg.h"

#include <QCloseEvent>

namespace lumbrix::ui {

void TConvertDlg::closeEvent(QCloseEvent* event) {
  if (!ClosingForced() && !DoCloseQuery()) {
    event->ignore();
    return;
  }
  TWizardDlg::closeEvent(event);
}

}  // namespace lumbrix::ui

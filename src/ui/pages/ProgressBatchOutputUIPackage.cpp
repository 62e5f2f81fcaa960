/*
 * Binds the four batch progress controls of a folder run page by object name, each one looked up
 * as required.
 */
#include "ui/pages/ProgressBatchOutputUIPackage.h"

#include <QLabel>
#include <QProgressBar>

namespace lumbrix::ui {

void TProgressBatchOutputUIPackage::BindComponents(QWidget* owner) {
  pbBatch = FindRequired<QProgressBar>(owner, "pbBatch");
  lblBatchMessage = FindRequired<QLabel>(owner, "lblBatchMessage");
  lblBatchNotify = FindRequired<QLabel>(owner, "lblBatchNotify");
  lblBatchPercent = FindRequired<QLabel>(owner, "lblBatchPercent");
}

}  // namespace lumbrix::ui

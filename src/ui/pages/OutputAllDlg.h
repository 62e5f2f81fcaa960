#pragma once

#include "ui/pages/OutputDlg.h"

namespace lumbrix::ui {

// The run page of a folder import: above the current file's progress, the progress over
// the files ("pbBatch", "lblBatchPercent", "lblBatchMessage", "lblBatchNotify").
class TOutputAllDlg : public TOutputDlg {
  Q_OBJECT
 public:
  explicit TOutputAllDlg(QWidget* parent = nullptr);
};

}  // namespace lumbrix::ui

#pragma once

#include "ui/framework/UIPackage.h"

class QLabel;
class QProgressBar;

namespace lumbrix::ui {

// The progress over the files of a folder run: "pbBatch", "lblBatchMessage",
// "lblBatchNotify" and "lblBatchPercent".
class TProgressBatchOutputUIPackage : public TPartUIPackage {
 public:
  void BindComponents(QWidget* owner) override;

  QProgressBar* pbBatch = nullptr;
  QLabel* lblBatchMessage = nullptr;
  QLabel* lblBatchNotify = nullptr;
  QLabel* lblBatchPercent = nullptr;
};

}  // namespace lumbrix::ui

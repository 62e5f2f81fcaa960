#pragma once

#include "ui/framework/UIPackage.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace lumbrix::ui {

// The progress controls of a run page: "pbConvert", "lblMessage", "lblNotify", "lblPercent"
// and the output memo "memOutput"; the throughput line "lblSpeed" when the page has one.
class TOutputUIPackage : public TPartUIPackage {
 public:
  void BindComponents(QWidget* owner) override;

  QProgressBar* pbConvert = nullptr;
  QLabel* lblMessage = nullptr;
  QLabel* lblNotify = nullptr;
  QLabel* lblPercent = nullptr;
  QPlainTextEdit* memOutput = nullptr;
  QLabel* lblSpeed = nullptr;
};

}  // namespace lumbrix::ui

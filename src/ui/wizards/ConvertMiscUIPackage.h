#pragma once

#include "ui/framework/UIPackage.h"

class QSpinBox;

namespace lumbrix::ui {

class TFileNameEdit;

// "Errors to allow" and the run's "Log File".
class TConvertMiscUIPackage : public TPartUIPackage {
 public:
  void BindComponents(QWidget* owner) override;

  QSpinBox* ErrorsToAllow = nullptr;  // edtErrorsToAllow
  TFileNameEdit* LogFile = nullptr;   // edtLogFile
};

}  // namespace lumbrix::ui

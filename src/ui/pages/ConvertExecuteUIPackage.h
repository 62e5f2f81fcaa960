#pragma once

#include "ui/framework/UIPackage.h"
#include "ui/pages/OutputUIPackage.h"

class QPushButton;

namespace lumbrix::ui {

// The run area of a one-file session: the progress controls (an owned TOutputUIPackage on
// the same form), "btnView", and "btnOpenBadFile" when the page has one.
class TConvertExecuteUIPackage : public TPartUIPackage {
 public:
  void BindComponents(QWidget* owner) override;

  TOutputUIPackage& Output() { return FOutput; }

  QPushButton* btnView = nullptr;
  QPushButton* btnOpenBadFile = nullptr;

 private:
  TOutputUIPackage FOutput;
};

}  // namespace lumbrix::ui

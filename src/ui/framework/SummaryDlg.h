#pragma once

#include "ui/framework/WizardDlg.h"

namespace lumbrix {
class TConvertSession;
}

namespace lumbrix::ui {

// Base of the summary pages: the wizard hands them the session before showing them.
class TSummaryDlg : public TWizardDlg {
  Q_OBJECT
 public:
  using TWizardDlg::TWizardDlg;
  virtual void SetSession(TConvertSession* /*session*/) {}
};

}  // namespace lumbrix::ui

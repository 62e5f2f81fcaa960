/*
 * Looks up the error limit spin box and the log file edit on the given form by object name.
 */
#include "ui/wizards/ConvertMiscUIPackage.h"

#include <QSpinBox>

#include "ui/framework/FileNameEdit.h"

namespace lumbrix::ui {

void TConvertMiscUIPackage::BindComponents(QWidget* owner) {
  ErrorsToAllow = FindRequired<QSpinBox>(owner, "edtErrorsToAllow");
  LogFile = FindRequired<TFileNameEdit>(owner, "edtLogFile");
}

}  // namespace lumbrix::ui

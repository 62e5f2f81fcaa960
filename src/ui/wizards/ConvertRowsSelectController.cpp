/*
 * Moves the rows selection between the page's controls and TConvertRowsSelectOptions through the
 * view that InitView builds over the package. Saving and loading both reach the controls through
 * that view, so InitView must have run.
 */
#include "ui/wizards/ConvertRowsSelectController.h"

#include <QComboBox>
#include <QSpinBox>

#include "base/StrUtils.h"
#include "session/RunOptions.h"
#include "ui/wizards/ConvertRowsSelectUIPackage.h"
#include "ui/wizards/ConvertRowsSelectView.h"

namespace lumbrix::ui {

void TConvertRowsSelectController::InitView() {
  SetView(std::make_unique<TConvertRowsSelectView>(
      *PackageCast<TConvertRowsSelectUIPackage>(FUIPackage)));
}

TConvertRowsSelectOptions* TConvertRowsSelectController::RowsOptions() const {
  return dynamic_cast<TConvertRowsSelectOptions*>(FOptions);
}

TConvertRowsSelectView* TConvertRowsSelectController::RowsView() const {
  return static_cast<TConvertRowsSelectView*>(View());
}

void TConvertRowsSelectController::DoSaveSessionOptions() {
  TConvertRowsSelectOptions* options = RowsOptions();
  if (options == nullptr)
    return;
  const TConvertRowsSelectUIPackage& package = RowsView()->Package();
  const QString type = package.ConvertRows->currentText();
  options->LoadRowsType = type.toStdString();
  // For example, "Part" with a count of 500 saves 500, but "All" saves 0 even when the hidden
  // count holds 500.
  options->LoadRows = type != "All" ? package.ConvertRowCount->value() : 0;
  options->SkipRows = package.SkipRows->value();
}

void TConvertRowsSelectController::DoLoadSessionOptions() {
  TConvertRowsSelectOptions* options = RowsOptions();
  if (options == nullptr)
    return;
  const TConvertRowsSelectUIPackage& package = RowsView()->Package();
  const int index = package.ConvertRows->findText(QString::fromStdString(options->LoadRowsType));
  // A saved type that is not in the list leaves the selection and the visibility of the part
  // controls as they were. The count and the skip rows are still loaded.
  if (index >= 0) {
    package.ConvertRows->setCurrentIndex(index);
    RowsView()->ShowPart(SameText(options->LoadRowsType, "part"));
  }
  package.ConvertRowCount->setValue(options->LoadRows);
  package.SkipRows->setValue(options->SkipRows);
}

}  // namespace lumbrix::ui

/*
 * Wires the rows selection controls to the view's change reporting. Only the combo box and the row
 * count are registered as events. The count, the skip rows and their label are shown only when the
 * combo box is past its first entry.
 */
#include "ui/wizards/ConvertRowsSelectView.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include "ui/wizards/ConvertRowsSelectUIPackage.h"

namespace lumbrix::ui {

TConvertRowsSelectView::TConvertRowsSelectView(TConvertRowsSelectUIPackage& package)
    : FPackage(package) {
  TEventSlot::SetHandler(package.ConvertRows, &QComboBox::currentIndexChanged, "OnChange",
                         [this](QObject* sender) {
                           // Visibility depends on the index, not the text: only the first entry
                           // hides the part controls, and they are updated before the change is
                           // reported.
                           ShowPart(FPackage.ConvertRows->currentIndex() > 0);
                           DoChange(sender);
                         });
  const auto changed = [this](QObject* sender) { DoChange(sender); };
  TEventSlot::SetHandler(package.ConvertRowCount, &QSpinBox::valueChanged, "OnChange", changed);
  TEventSlot::SetHandler(package.SkipRows, &QSpinBox::valueChanged, "OnChange", changed);
  RegisterEvent(package.ConvertRows, "OnChange");
  RegisterEvent(package.ConvertRowCount, "OnChange");

  TViewEventsSilencer silencer(this);
  package.ConvertRows->setCurrentIndex(package.ConvertRows->findText("All"));
  ShowPart(false);
}

void TConvertRowsSelectView::ShowPart(bool visible) {
  FPackage.ConvertRowCount->setVisible(visible);
  FPackage.SkipRows->setVisible(visible);
  FPackage.SkipRowsLabel->setVisible(visible);
}

}  // namespace lumbrix::ui

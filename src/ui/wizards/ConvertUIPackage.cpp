/*
 * Owns the eight area packages. Six come from the factory for the convert type; the rows selection
 * and run settings packages are made directly. Packages lists all of them so they can be bound
 * together to one form.
 */
#include "ui/wizards/ConvertUIPackage.h"

#include "ui/wizards/ConvertMiscUIPackage.h"
#include "ui/wizards/ConvertRowsSelectUIPackage.h"
#include "ui/wizards/SessionUIFactory.h"

namespace lumbrix::ui {

TConvertUIPackage::TConvertUIPackage(const TSessionUIFactory& factory,
                                     const TConvertTypeOptions& options)
    : FSourceArea(factory.NewSourceAreaUIPackage(options)),
      FDestArea(factory.NewDestAreaUIPackage(options)),
      FItemMap(factory.NewItemMapUIPackage(options)),
      FFieldMap(factory.NewFieldMapUIPackage(options)),
      FPreview(factory.NewPreviewUIPackage(options)),
      FRowsSelect(std::make_unique<TConvertRowsSelectUIPackage>()),
      FExecute(factory.NewExecuteUIPackage(options)),
      FMisc(std::make_unique<TConvertMiscUIPackage>()) {}

TConvertUIPackage::~TConvertUIPackage() = default;

std::vector<TPartUIPackage*> TConvertUIPackage::Packages() const {
  // The order of this list is the order in which BindComponents binds them.
  return {FSourceArea.get(), FDestArea.get(),   FItemMap.get(), FFieldMap.get(),
          FPreview.get(),    FRowsSelect.get(), FExecute.get(), FMisc.get()};
}

void TConvertUIPackage::BindComponents(QWidget* owner) {
  // Each package looks for its controls on the same owner.
  for (TPartUIPackage* package : Packages())
    package->BindComponents(owner);
}

}  // namespace lumbrix::ui

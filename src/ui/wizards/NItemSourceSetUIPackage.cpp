/*
 * Holds the two part packages of a many-file source area, both made by the factory for the base
 * source type; the sample package is told the set type as its source kind, and binding binds both
 * to the same form.
 */
#include "ui/wizards/NItemSourceSetUIPackage.h"

#include "ui/wizards/SessionUIFactory.h"

namespace lumbrix::ui {

TNItemSourceSetUIPackage::TNItemSourceSetUIPackage(const TSessionUIFactory& factory,
                                                   const std::string& baseSourceType,
                                                   const std::string& setType)
    : FChoicePackage(factory.NewSourceSetChoiceUIPackage(baseSourceType)),
      FSourcePackage(factory.NewSourceUIPackage(baseSourceType)) {
  FSourcePackage->SetSourceKind(setType);
}

TNItemSourceSetUIPackage::~TNItemSourceSetUIPackage() = default;

void TNItemSourceSetUIPackage::BindComponents(QWidget* owner) {
  FChoicePackage->BindComponents(owner);
  FSourcePackage->BindComponents(owner);
}

}  // namespace lumbrix::ui

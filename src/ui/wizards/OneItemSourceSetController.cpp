/*
 * Passes the source area of a one-file session to a single source controller made by the factory
 * for the source type; that controller gets the source options inside the set options and works on
 * the source area's own package.
 */
#include "ui/wizards/OneItemSourceSetController.h"

#include "session/SourceSetOptions.h"
#include "ui/framework/SourceController.h"
#include "ui/wizards/SessionUIFactory.h"

namespace lumbrix::ui {

T1ItemSourceSetController::T1ItemSourceSetController(const TSessionUIFactory& factory,
                                                     const std::string& sourceType)
    : FSourceController(factory.NewSourceController(sourceType)) {
  AddSubController(FSourceController.get());
}

T1ItemSourceSetController::~T1ItemSourceSetController() = default;

void T1ItemSourceSetController::SetOptions(TDataConvertModel* options) {
  TSourceSetController::SetOptions(options);
  // Other option kinds leave the source controller's options unchanged.
  if (auto* sourceSet = dynamic_cast<TSourceSetOptions*>(options))
    FSourceController->SetOptions(&sourceSet->GetSourceOptions());
}

void T1ItemSourceSetController::InitUIForSubControllers() {
  FSourceController->Init(FUIPackage);
}

}  // namespace lumbrix::ui

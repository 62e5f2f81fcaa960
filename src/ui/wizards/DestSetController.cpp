/*
 * Wraps the target controller of one target type so the session's target area works as one
 * controller: options, the source to follow, source changes, viewing and UI set-up are all passed
 * on to that inner controller, which is registered as a sub-controller when it is built.
 */
#include "ui/wizards/DestSetController.h"

#include "session/DestSetOptions.h"
#include "session/SourceSetOptions.h"
#include "ui/framework/DestController.h"
#include "ui/wizards/SessionUIFactory.h"

namespace lumbrix::ui {

T1ItemDestSetController::T1ItemDestSetController(const TSessionUIFactory& factory,
                                                 const std::string& destType)
    : FDestController(factory.NewDestController(destType)) {
  AddSubController(FDestController.get());
}

T1ItemDestSetController::~T1ItemDestSetController() = default;

void T1ItemDestSetController::SetOptions(TDataConvertModel* options) {
  TDataConvertController::SetOptions(options);
  // Only target-set options reach the inner controller, which gets the target options held inside
  // them; other kinds leave its options as they were.
  if (auto* destSet = dynamic_cast<TDestSetOptions*>(options))
    FDestController->SetOptions(&destSet->GetDestOptions());
}

void T1ItemDestSetController::SetSourceSetOptions(TSourceSetOptions* sourceSet) {
  FDestController->SetSourceOptions(sourceSet ? &sourceSet->GetSourceOptions() : nullptr);
}

void T1ItemDestSetController::SourceChanged() {
  FDestController->SourceChanged();
}

void T1ItemDestSetController::View() {
  FDestController->View();
}

void T1ItemDestSetController::InitUIForSubControllers() {
  FDestController->Init(FUIPackage);
}

}  // namespace lumbrix::ui

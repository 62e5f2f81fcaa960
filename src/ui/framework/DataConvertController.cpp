/*
 * Drives a tree of controllers through loading, saving and validating session options, and passes
 * a user's change up to the owner. Init keeps the package, lets the subclass build the view, wires
 * the view's change to ViewChanged, then calls InitUIForSubControllers. Loading runs the parent
 * before its children, saving runs the children before the parent, and validation stops at the
 * first refusal. A change saves this controller's own values, then DoChange refreshes the bound
 * options before it calls the owner's handler.
 */
#include "ui/framework/DataConvertController.h"

#include <exception>

#include "base/Errors.h"
#include "base/Log.h"
#include "base/RttiUtil.h"
#include "session/DataConvertModel.h"

namespace lumbrix::ui {

TDataConvertController::TDataConvertController() = default;

TDataConvertController::~TDataConvertController() = default;

std::string TDataConvertController::ClassName() const {
  return ClassNameOf(typeid(*this));
}

void TDataConvertController::Init(TPartUIPackage* package) {
  FUIPackage = package;
  InitView();
  // InitView must have set the view before this check; when it builds none, no view change ever
  // reaches this controller.
  if (FView)
    FView->SetOnChange([this](QObject* sender) { ViewChanged(sender); });
  InitUIForSubControllers();
}

void TDataConvertController::InitUIForSubControllers() {
  if (!FSubControllers.empty())
    throw ELumbrixError("Should inherited InitUIForSubControllers for " +
                        TRttiUtil::QualifiedName(ClassName()));
}

void TDataConvertController::AddSubController(TDataConvertController* controller) {
  AddSubController(controller, [this](QObject* sender) { ViewChanged(sender); });
}

void TDataConvertController::AddSubController(TDataConvertController* controller,
                                              TChangeHandler handler) {
  controller->SetOnChange(std::move(handler));
  FSubControllers.push_back(controller);
}

void TDataConvertController::LoadSessionOptions() {
  try {
    {
      // The inner scope ends the silencer before the sub-controllers load, so this view's events
      // are live again when they run; each sub-controller silences only its own view.
      TViewEventsSilencer silencer(FView.get());
      DoLoadSessionOptions();
    }
    for (TDataConvertController* controller : FSubControllers)
      controller->LoadSessionOptions();
  } catch (const std::exception& e) {
    TLog::GetLogger().Error("Class: " + ClassName() + ".LoadSessionOptions, " + e.what());
    throw ELumbrixError("Can not load session");
  }
}

void TDataConvertController::SaveSessionOptions() {
  try {
    for (TDataConvertController* controller : FSubControllers)
      controller->SaveSessionOptions();
    DoSaveSessionOptions();
  } catch (const std::exception& e) {
    TLog::GetLogger().Error("Class: " + ClassName() + ".SaveSessionOptions, " + e.what());
    throw ELumbrixError("Can not save session");
  }
}

bool TDataConvertController::Validate() {
  if (FView && !FView->Validate())
    return false;
  if (!DoValidate())
    return false;
  for (TDataConvertController* controller : FSubControllers)
    if (!controller->Validate())
      return false;
  return true;
}

void TDataConvertController::SaveAndNotify() {
  SaveSessionOptions();
  DoChange(nullptr);
}

void TDataConvertController::ViewChanged(QObject* sender) {
  // Saves only this controller's own values: a sub-controller added with the default handler has
  // already saved itself in its own ViewChanged before its change arrives here.
  DoSaveSessionOptions();
  DoChange(sender);
}

void TDataConvertController::DoChange(QObject* sender) {
  if (!FOnChange)
    return;
  if (FOptions)
    FOptions->Refresh();
  FOnChange(sender);
}

}  // namespace lumbrix::ui

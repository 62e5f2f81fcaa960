/*
 * Sends load, save and validate to every added controller, in the order they were added.
 */
#include "ui/wizards/ConvertSessionFormMapper.h"

#include "ui/framework/DataConvertController.h"

namespace lumbrix::ui {

void TConvertSessionFormMapper::LoadSessionOptions() {
  for (TDataConvertController* controller : FControllers)
    controller->LoadSessionOptions();
}

void TConvertSessionFormMapper::SaveSessionOptions() {
  for (TDataConvertController* controller : FControllers)
    controller->SaveSessionOptions();
}

bool TConvertSessionFormMapper::Validate() {
  // An empty list validates as true.
  for (TDataConvertController* controller : FControllers)
    if (!controller->Validate())
      return false;
  return true;
}

}  // namespace lumbrix::ui

/*
 * Gives the bound options back as destination options; the result is null when they are unset or
 * of another type.
 */
#include "ui/framework/DestController.h"

#include "session/DestOptions.h"

namespace lumbrix::ui {

TDestOptions* TDestController::DestOptions() const {
  return dynamic_cast<TDestOptions*>(FOptions);
}

}  // namespace lumbrix::ui

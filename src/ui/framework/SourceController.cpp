/*
 * Gives the bound options back as source options; the result is null when they are unset or of
 * another type.
 */
#include "ui/framework/SourceController.h"

#include "session/SourceOptions.h"

namespace lumbrix::ui {

TSourceOptions* TSourceController::SourceOptions() const {
  return dynamic_cast<TSourceOptions*>(FOptions);
}

}  // namespace lumbrix::ui

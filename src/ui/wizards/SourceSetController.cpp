/*
 * Passes file names on to the item's source controller and reaches the item's source options
 * through the set options.
 */
#include "ui/wizards/SourceSetController.h"

#include "session/SourceSetOptions.h"
#include "ui/framework/SourceController.h"

namespace lumbrix::ui {

void TSourceSetController::SetFileName(const std::string& fileName) {
  SourceController().SetFileName(fileName);
}

// Returns null when FOptions is unset or is not set options.
TSourceOptions* TSourceSetController::SourceOptions() const {
  auto* options = dynamic_cast<TSourceSetOptions*>(FOptions);
  return options ? &options->GetSourceOptions() : nullptr;
}

}  // namespace lumbrix::ui

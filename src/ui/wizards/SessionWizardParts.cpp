#include "ui/framework/WizardRegistry.h"

namespace lumbrix::ui {

// The parts every session has whatever its source and target: the summary pages, the rows
// selection, the run settings, the preview and the item map.
void RegisterSessionWizardParts(TWizardRegistry& /*registry*/) {}

}  // namespace lumbrix::ui

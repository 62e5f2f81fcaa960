// The list of everything the wizards create by name. Each group of pages registers its own
// page classes, UI packages and controllers in one function, called from here. The calls
// stand on lines of their own, apart from each other.
#include "ui/framework/WizardRegistry.h"

namespace lumbrix::ui {

// Declared here rather than in headers: this list is their only caller.
void RegisterSessionWizardParts(TWizardRegistry& registry);

void RegisterSourcePageParts(TWizardRegistry& registry);

void RegisterTargetPageParts(TWizardRegistry& registry);

void RegisterRunPageParts(TWizardRegistry& registry);

void RegisterWizardParts(TWizardRegistry& registry) {
  RegisterSessionWizardParts(registry);

  RegisterSourcePageParts(registry);

  RegisterTargetPageParts(registry);

  RegisterRunPageParts(registry);
}

}  // namespace lumbrix::ui

#include <memory>

#include "ui/framework/WizardRegistry.h"
#include "ui/wizards/PreviewSummaryDlg.h"
#include "ui/wizards/SimpleSummaryDlg.h"

namespace lumbrix::ui {

// The parts every session has whatever its source: the summary pages. The rows selection,
// the run settings, the preview and the item map are made by the session's UI factory
// directly.
void RegisterSessionWizardParts(TWizardRegistry& registry) {
  registry.RegisterPage("Table", "Summary", [] { return std::make_unique<TPreviewSummaryDlg>(); });
  registry.RegisterPage("*", "Summary", [] { return std::make_unique<TSimpleSummaryDlg>(); });
}

}  // namespace lumbrix::ui

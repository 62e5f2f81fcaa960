// The run pages and their run area: one file ("*") and many files ("*Set").
#include <memory>

#include "ui/framework/WizardRegistry.h"
#include "ui/pages/ConvertExecuteUIPackage.h"
#include "ui/pages/ConvertSessionExecuteController.h"
#include "ui/pages/NItemConvertExecuteUIPackage.h"
#include "ui/pages/NItemConvertSessionExecuteController.h"
#include "ui/pages/OutputAllDlg.h"
#include "ui/pages/OutputDlg.h"

namespace lumbrix::ui {

// Registers the one-file ("*") and many-files ("*Set") run pages under the "Convert" step, then
// the execute packages and controllers under their names; each factory call builds a new instance.
void RegisterRunPageParts(TWizardRegistry& registry) {
  registry.RegisterPage("*", "Convert", [] { return std::make_unique<TOutputDlg>(); });
  registry.RegisterPage("*Set", "Convert", [] { return std::make_unique<TOutputAllDlg>(); });
  // Packages and controllers are registered by name alone, with no page key, unlike the two pages
  // above.
  registry.RegisterUIPackage("ConvertExecuteUIPackage",
                             [] { return std::make_unique<TConvertExecuteUIPackage>(); });
  registry.RegisterUIPackage("NItemConvertExecuteUIPackage",
                             [] { return std::make_unique<TNItemConvertExecuteUIPackage>(); });
  registry.RegisterController("ConvertSessionExecuteController",
                              [] { return std::make_unique<TConvertSessionExecuteController>(); });
  registry.RegisterController("NItemConvertSessionExecuteController", [] {
    return std::make_unique<TNItemConvertSessionExecuteController>();
  });
}

}  // namespace lumbrix::ui

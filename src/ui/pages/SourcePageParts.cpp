// The source pages of the wizards: the JSON file page (the one-file wizard's "Source" step
// and the folder wizard's "Source Config" step) and the folder page, with their packages and
// controllers.
#include <memory>

#include "ui/framework/WizardRegistry.h"
#include "ui/pages/FolderChoiceController.h"
#include "ui/pages/FolderChoiceUIPackage.h"
#include "ui/pages/JsonSourceController.h"
#include "ui/pages/JsonSourceUIPackage.h"
#include "ui/pages/OpenFolderDlg.h"
#include "ui/pages/OpenJsonDlg.h"

namespace lumbrix::ui {

void RegisterSourcePageParts(TWizardRegistry& registry) {
  registry.RegisterPage("Json", "Source", [] { return std::make_unique<TOpenJsonDlg>(); });
  registry.RegisterPage("JsonSet", "SourceFirst", [] { return std::make_unique<TOpenJsonDlg>(); });
  registry.RegisterPage("JsonSet", "SourceSet", [] {
    return std::make_unique<TOpenFolderDlg>(QStringLiteral("*.json;*.dat;*.*"));
  });
  registry.RegisterUIPackage("JsonSourceUIPackage",
                             [] { return std::make_unique<TJsonSourceUIPackage>(); });
  registry.RegisterController("JsonSourceController",
                              [] { return std::make_unique<TJsonSourceController>(); });
  registry.RegisterUIPackage("FolderChoiceUIPackage",
                             [] { return std::make_unique<TFolderChoiceUIPackage>(); });
  registry.RegisterController("FolderChoiceController",
                              [] { return std::make_unique<TFolderChoiceController>(); });
}

}  // namespace lumbrix::ui

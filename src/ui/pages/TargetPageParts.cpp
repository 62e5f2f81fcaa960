// The target table page, the field map on it and the web-address page, as the wizards make
// them by name.
#include "ui/framework/WizardRegistry.h"
#include "ui/pages/FieldMapUIPackage.h"
#include "ui/pages/OpenUrlDlg.h"
#include "ui/pages/SetTableDlg.h"
#include "ui/pages/TableDestController.h"
#include "ui/pages/TableDestUIPackage.h"
#include "ui/pages/TableFieldMapController.h"

namespace lumbrix::ui {

void RegisterTargetPageParts(TWizardRegistry& registry) {
  registry.RegisterPage("Table", "Dest", [] { return std::make_unique<TSetTableDlg>(); });
  registry.RegisterPage("Json", "Url", [] { return std::make_unique<TOpenUrlDlg>(); });
  registry.RegisterUIPackage("TableDestUIPackage",
                             [] { return std::make_unique<TTableDestUIPackage>(); });
  registry.RegisterController("TableDestController",
                              [] { return std::make_unique<TTableDestController>(); });
  registry.RegisterUIPackage("FieldMapUIPackage",
                             [] { return std::make_unique<TFieldMapUIPackage>(); });
  registry.RegisterController("TableFieldMapController",
                              [] { return std::make_unique<TTableFieldMapController>(); });
}

}  // namespace lumbrix::ui

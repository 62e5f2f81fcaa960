/*
 * Drives the source area of a many-file session through two sub-controllers made by the factory
 * for the base source type: one edits the choice of files, the other reads the sample file. A
 * change of choice passes the first chosen file to the source controller before the change is
 * reported upward, and PrepareSampleSource loads that file into the source options before the
 * wizard leaves the folder page.
 */
#include "ui/wizards/NItemSourceSetController.h"

#include <QApplication>
#include <QMessageBox>

#include "session/SourceSetOptions.h"
#include "ui/framework/SourceController.h"
#include "ui/wizards/NItemSourceSetUIPackage.h"
#include "ui/wizards/SessionUIFactory.h"

namespace lumbrix::ui {

TNItemSourceSetController::TNItemSourceSetController(const TSessionUIFactory& factory,
                                                     const std::string& baseSourceType,
                                                     const std::string& setType)
    : FSetType(setType),
      FChoiceController(factory.NewSourceSetChoiceController(baseSourceType)),
      FSourceController(factory.NewSourceController(baseSourceType)) {
  AddSubController(FChoiceController.get(), [this](QObject* sender) { ChoiceChanged(sender); });
  AddSubController(FSourceController.get());
}

TNItemSourceSetController::~TNItemSourceSetController() = default;

TNItemSourceSetOptions* TNItemSourceSetController::NItemOptions() const {
  return dynamic_cast<TNItemSourceSetOptions*>(FOptions);
}

void TNItemSourceSetController::SetOptions(TDataConvertModel* options) {
  TSourceSetController::SetOptions(options);
  // Options of another kind leave both sub-controllers with the options they had.
  if (TNItemSourceSetOptions* sourceSet = NItemOptions()) {
    FChoiceController->SetOptions(&sourceSet->GetChoice());
    FSourceController->SetOptions(&sourceSet->GetSourceOptions());
  }
}

void TNItemSourceSetController::InitUIForSubControllers() {
  auto* package = PackageCast<TNItemSourceSetUIPackage>(FUIPackage);
  FChoiceController->Init(package->ChoicePackage());
  FSourceController->Init(package->SourcePackage());
}

void TNItemSourceSetController::ChoiceChanged(QObject* sender) {
  if (TNItemSourceSetOptions* sourceSet = NItemOptions()) {
    const std::string first = sourceSet->GetChoice().GetFirstItem();
    // With no first file the source controller keeps its earlier file name, but the change is
    // still reported.
    if (!first.empty())
      FSourceController->SetFileName(first);
  }
  ViewChanged(sender);
}

bool TNItemSourceSetController::PrepareSampleSource() {
  TNItemSourceSetOptions* sourceSet = NItemOptions();
  if (sourceSet == nullptr)
    return false;
  const std::string first = sourceSet->GetChoice().GetFirstItem();
  if (first.empty()) {
    // The choice gives the reason it has no first item, and that text is shown over the active
    // window.
    QMessageBox::warning(QApplication::activeWindow(), "Lumbrix",
                         QString::fromStdString(sourceSet->GetChoice().NoFirstItemReason()));
    return false;
  }
  TSourceOptions& source = sourceSet->GetSourceOptions();
  // Refresh runs after the file is set, so it works on the folder's first file.
  source.SetSourceFileEx(first);
  source.Refresh();
  return true;
}

}  // namespace lumbrix::ui

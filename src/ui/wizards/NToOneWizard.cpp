/*
 * Builds the folder-to-one-table wizard: a folder page, a source page only when the registry has a
 * "SourceFirst" page for the source type, then the common pages. The step list follows those
 * pages, and leaving the folder page saves the file choice, checks it and loads the first file as
 * the sample before moving on.
 */
#include "ui/wizards/NToOneWizard.h"

#include "session/ConvertSession.h"
#include "session/ConvertTypeOptions.h"
#include "ui/framework/WizardRegistry.h"
#include "ui/wizards/ConvertSessionViewConfiguration.h"
#include "ui/wizards/ConvertUIPackage.h"
#include "ui/wizards/NItemSourceSetController.h"
#include "ui/wizards/NItemSourceSetUIPackage.h"
#include "ui/wizards/SessionUIFactory.h"

namespace lumbrix::ui {

std::unique_ptr<TNTo1Wizard> TNTo1Wizard::Create(const TSessionUIFactory& factory,
                                                 const TConvertTypeOptions& options,
                                                 QWidget* parent) {
  std::unique_ptr<TNTo1Wizard> wizard(new TNTo1Wizard(factory, options, parent));
  // Create runs after construction so that the overridden page and step builders are the ones
  // called.
  wizard->TConvertWizard::Create();
  return wizard;
}

void TNTo1Wizard::CreateSourcePages() {
  FSourceSetPage = AddPage(FOptions->SourceType, "SourceSet");
  FSourceSetPage->SetOnNext([this](TWizardDlg* p) { SourceSetNext(p); });
  // The same flag decides the step list and the binding, so pages, steps and packages stay in
  // step.
  FHasSourceConfigPage = FFactory.Registry().HasPage(FOptions->SourceType, "SourceFirst");
  if (FHasSourceConfigPage) {
    FSourceConfigPage = AddPage(FOptions->SourceType, "SourceFirst");
    FSourceConfigPage->SetOnNext([this](TWizardDlg* p) { SourceConfigNext(p); });
  }
}

void TNTo1Wizard::FillStepList() {
  AddStep("Open Source", "Open Source Set");
  if (FHasSourceConfigPage)
    AddStep("Source Config", "Config Source");
  AddStep("Target", "Set Target");
  AddStep("Summary", "Summary");
  AddStep("Convert", "Convert Data");
}

void TNTo1Wizard::BindUIPackages() {
  auto* source = PackageCast<TNItemSourceSetUIPackage>(FUIPackage->SourceAreaPackage());
  source->ChoicePackage()->BindComponents(FSourceSetPage);
  if (FHasSourceConfigPage)
    source->SourcePackage()->BindComponents(FSourceConfigPage);
  BindCommonPackages();
}

void TNTo1Wizard::AfterSessionCreated() {
  // The session's single target is marked as taking many items, since every file goes into it.
  FSession->DestSetOptions().GetDestOptions().IsMultiItem = true;
}

void TNTo1Wizard::SourceSetNext(TWizardDlg* page) {
  auto& controller =
      dynamic_cast<TNItemSourceSetController&>(FConfiguration->SourceSetController());
  // Hands the folder's first file to the sample page.
  controller.ChoiceController().SaveAndNotify();
  // On failed validation or no usable file the folder page stays shown; the whole set is saved
  // only once both checks succeed.
  if (!controller.Validate() || !controller.PrepareSampleSource())
    return;
  controller.SaveAndNotify();
  ShowNextPage(page);
}

void TNTo1Wizard::SourceConfigNext(TWizardDlg* page) {
  if (FConfiguration->SourceSetController().Validate())
    ShowNextPage(page);
}

}  // namespace lumbrix::ui

/*
 * Builds the one-file wizard, with a URL page in front of the source page when the source store
 * type is "Url" as judged by SameText. The URL page's Next stores the download file name and the
 * URL in the session and moves to the source page; the source page's Next moves on only after the
 * source area validates. A saved URL session reopens on the URL page instead of the summary.
 */
#include "ui/wizards/OneToOneWizard.h"

#include "base/Errors.h"
#include "base/StrUtils.h"
#include "session/ConvertSession.h"
#include "session/ConvertTypeOptions.h"
#include "ui/framework/SourceUrlDlg.h"
#include "ui/wizards/ConvertSessionViewConfiguration.h"
#include "ui/wizards/ConvertUIPackage.h"
#include "ui/wizards/SourceSetController.h"

namespace lumbrix::ui {

T1To1Wizard::T1To1Wizard(const TSessionUIFactory& factory, const TConvertTypeOptions& options,
                         QWidget* parent)
    : TConvertWizard(factory, options, parent), FIsUrl(SameText(options.SourceStoreType, "Url")) {}

std::unique_ptr<T1To1Wizard> T1To1Wizard::Create(const TSessionUIFactory& factory,
                                                 const TConvertTypeOptions& options,
                                                 QWidget* parent) {
  std::unique_ptr<T1To1Wizard> wizard(new T1To1Wizard(factory, options, parent));
  wizard->TConvertWizard::Create();
  return wizard;
}

void T1To1Wizard::CreateSourcePages() {
  if (FIsUrl) {
    TWizardDlg* page = AddPage(FOptions->SourceType, "Url");
    FUrlPage = dynamic_cast<TSourceUrlDlg*>(page);
    // A registered "Url" page of another class stops the build with an error naming its real
    // class.
    if (FUrlPage == nullptr)
      throw ELumbrixError("Cast Error: TWizardDlg to TSourceUrlDlg, Real type: " +
                          ClassNameOf(typeid(*page)));
    FUrlPage->SetSourceType(QString::fromStdString(FOptions->SourceType));
    FUrlPage->SetOnNext([this](TWizardDlg* p) { UrlNext(p); });
  }
  FSourcePage = AddPage(FOptions->SourceType, "Source");
  FSourcePage->SetOnNext([this](TWizardDlg* p) { SourceNext(p); });
}

void T1To1Wizard::FillStepList() {
  if (FIsUrl)
    AddStep("Url", "Open Url");
  // The source step is labelled as configuration when a URL step comes before it.
  AddStep("Source", FIsUrl ? "Config Source" : "Open Source");
  AddStep("Target", "Set Target");
  AddStep("Summary", "Summary");
  AddStep("Convert", "Convert Data");
}

void T1To1Wizard::BindUIPackages() {
  FUIPackage->SourceAreaPackage()->BindComponents(FSourcePage);
  BindCommonPackages();
}

void T1To1Wizard::UrlNext(TWizardDlg* page) {
  if (!FUrlPage->ValidateNext())
    return;
  SwitchPage(page, FSourcePage);
  FConfiguration->SourceSetController().SetFileName(FUrlPage->GetSaveToFileName().toStdString());
  FSession->SourceSetOptions().GetSourceOptions().SetSourceByKind("Url",
                                                                  FUrlPage->GetUrl().toStdString());
}

void T1To1Wizard::SourceNext(TWizardDlg* page) {
  if (FConfiguration->SourceSetController().Validate())
    ShowNextPage(page);
}

void T1To1Wizard::ShowLoadedSession() {
  if (!FIsUrl) {
    TConvertWizard::ShowLoadedSession();
    return;
  }
  const TSourceOptions& source = FSession->SourceSetOptions().GetSourceOptions();
  std::string url, dataFile;
  source.GetSourceByKind("Url", url);
  source.GetSourceByKind("DataFile", dataFile);
  FUrlPage->SetUrl(QString::fromStdString(url));
  FUrlPage->SetSaveToFileName(QString::fromStdString(dataFile));
  // The saved URL and download file name are put back on the URL page, which is then shown modally
  // in place of the summary.
  RunModal(FUrlPage);
}

}  // namespace lumbrix::ui

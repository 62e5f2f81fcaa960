/*
 * Runs a conversion as a chain of top-level wizard dialogs. Create builds the pages, then the
 * packages, the session and the controller configuration, and gives each page the step list. Back
 * and Next move by position in FPages. The target page's Next validates and saves before showing
 * the summary, and the summary's Next starts the run. RunModal spins a local event loop until
 * CloseWizard force-closes the other pages and quits the loop.
 */
#include "ui/wizards/ConvertWizard.h"

#include <QEventLoop>
#include <QPushButton>
#include <QWidget>

#include "base/Errors.h"
#include "base/Log.h"
#include "session/ConvertSession.h"
#include "session/ConvertTypeOptions.h"
#include "session/SessionObjectFactory.h"
#include "ui/framework/ConvertDlg.h"
#include "ui/framework/FieldMapController.h"
#include "ui/framework/SummaryDlg.h"
#include "ui/framework/UIPackage.h"
#include "ui/framework/WizardDlg.h"
#include "ui/main/ErrorDisplay.h"
#include "ui/wizards/ConvertMiscUIPackage.h"
#include "ui/wizards/ConvertRowsSelectUIPackage.h"
#include "ui/wizards/ConvertSessionViewConfiguration.h"
#include "ui/wizards/ConvertUIPackage.h"
#include "ui/wizards/DestSetController.h"
#include "ui/wizards/ItemMapController.h"
#include "ui/wizards/SessionUIFactory.h"

namespace lumbrix::ui {

namespace {

// Returns the page as T, or throws naming both the expected and the actual class, so a page of the
// wrong kind fails during Create.
template <class T>
T* CheckedPage(TWizardDlg* page, const char* expected) {
  if (auto* typed = dynamic_cast<T*>(page))
    return typed;
  throw ELumbrixError(std::string("Cast Error: TWizardDlg to ") + expected +
                      ", Real type: " + ClassNameOf(typeid(*page)));
}

}  // namespace

TConvertWizard::TConvertWizard(const TSessionUIFactory& factory, const TConvertTypeOptions& options,
                               QWidget* parent)
    : FFactory(factory), FOptions(options.Clone()), FParent(parent) {}

TConvertWizard::~TConvertWizard() {
  // Controllers first (they refer to the session, the packages and the pages' controls),
  // then the packages and the session, the pages last.
  FConfiguration.reset();
  FUIPackage.reset();
  FSession.reset();
  FPages.clear();
}

TWizardDlg* TConvertWizard::AddPage(const std::string& itemType, const std::string& kind) {
  std::unique_ptr<TWizardDlg> page = FFactory.NewWizardDialog(itemType, kind);
  TWizardDlg* added = page.get();
  // Passing the current window flags keeps the page a top-level window instead of turning it into
  // a child widget.
  if (FParent)
    added->setParent(FParent, added->windowFlags());
  added->setWindowModality(Qt::ApplicationModal);
  added->SetOnBack([this](TWizardDlg* p) { ShowPreviousPage(p); });
  added->SetOnClose([this](TWizardDlg* p) { CloseWizard(p); });
  FPages.push_back(std::move(page));
  return added;
}

void TConvertWizard::AddStep(const QString& name, const QString& description) {
  FStepList.emplace_back(name, description);
}

void TConvertWizard::Create() {
  const bool setToSet = FOptions->IsNToN();
  CreateSourcePages();
  // An N-to-N conversion uses the "DestSet" page kind.
  FDestPage = AddPage(FOptions->DestType, setToSet ? "DestSet" : "Dest");
  FDestPage->SetOnNext([this](TWizardDlg* p) { TargetNext(p); });
  CreateExtraPages();
  FSummaryPage = CheckedPage<TSummaryDlg>(AddPage(FOptions->DestType, "Summary"), "TSummaryDlg");
  FSummaryPage->SetOnNext([this](TWizardDlg* p) { StartConvertPage(p); });
  FConvertPage = CheckedPage<TConvertDlg>(AddPage(FOptions->SourceType, "Convert"), "TConvertDlg");
  // These callbacks dereference FConfiguration, which is built only further down, so they must not
  // fire before Create returns.
  FConvertPage->SetOnStop([this] { FConfiguration->Stop(); });
  FConvertPage->SetOnSaveSession([this] { return FConfiguration->SaveNow(); });
  FConvertPage->SetOnCloseQuery([this] { return FConfiguration->SaveIfChanged(); });
  FConvertPage->SetOnView([this] { FConfiguration->View(); });

  FUIPackage = FFactory.NewConvertUIPackage(*FOptions);
  // The packages are made first and bound to the pages before the session exists. The
  // configuration needs both, so it is built last.
  BeforeSessionCreated();
  BindUIPackages();
  FSession = FFactory.CoreFactory().NewSession(*FOptions);
  AfterSessionCreated();
  FConfiguration =
      std::make_unique<TConvertSessionViewConfiguration>(FFactory, *FSession, *FUIPackage);

  FillStepList();
  // Each page gets the shared step list and its own index in FPages.
  for (int i = 0; i < static_cast<int>(FPages.size()); ++i)
    FPages[i]->SetSteps(FStepList, i);
  if (!FPages.empty())
    FPages.front()->BackButton()->hide();
}

void TConvertWizard::BindCommonPackages() {
  FUIPackage->DestAreaPackage()->BindComponents(FDestPage);
  FUIPackage->FieldMapPackage()->BindComponents(FDestPage);
  FUIPackage->RowsSelectPackage()->BindComponents(FSummaryPage);
  FUIPackage->MiscPackage()->BindComponents(FSummaryPage);
  FUIPackage->PreviewPackage()->BindComponents(FSummaryPage);
  FUIPackage->ExecutePackage()->BindComponents(FConvertPage);
}

TWizardDlg* TConvertWizard::CurrentPage() const {
  for (const auto& page : FPages)
    if (page->isVisible())
      return page.get();
  return nullptr;
}

void TConvertWizard::SwitchPage(TWizardDlg* from, TWizardDlg* to) {
  to->show();
  to->raise();
  to->activateWindow();
  // The target is shown before the old page is hidden. A null or identical old page is not hidden.
  if (from != nullptr && from != to)
    from->hide();
}

void TConvertWizard::ShowNextPage(TWizardDlg* page) {
  for (std::size_t i = 0; i + 1 < FPages.size(); ++i)
    if (FPages[i].get() == page) {
      SwitchPage(page, FPages[i + 1].get());
      return;
    }
}

void TConvertWizard::ShowPreviousPage(TWizardDlg* page) {
  for (std::size_t i = 1; i < FPages.size(); ++i)
    if (FPages[i].get() == page) {
      SwitchPage(page, FPages[i - 1].get());
      return;
    }
}

void TConvertWizard::TargetNext(TWizardDlg* page) {
  // If the target or the field map refuses, the target page stays open and nothing is saved.
  if (!FConfiguration->DestSetController().Validate() ||
      !FConfiguration->FieldMapController().Validate())
    return;
  FConfiguration->FieldMapController().SaveAndNotify();
  // The summary describes the session as the pages left it.
  FConfiguration->SaveSessionOptions();
  FSummaryPage->SetSession(FSession.get());
  SwitchPage(page, FSummaryPage);
}

void TConvertWizard::StartConvertPage(TWizardDlg* page) {
  SwitchPage(page, FConvertPage);
  FConvertPage->RunStarted();
  // The run is tried only when the guarded save returns true. Both RunFinished calls follow in
  // either case.
  if (RunGuarded(FConvertPage, [this] { FConfiguration->SaveSessionOptions(); }))
    RunGuarded(FConvertPage, [this] { FConfiguration->Run(); });
  FConvertPage->RunFinished();
  FConfiguration->ItemMapController().RunFinished();
}

void TConvertWizard::CloseWizard(TWizardDlg* page) {
  // FClosing blocks reentry while the other pages are force-closed, because closing them can call
  // back here.
  if (FClosing)
    return;
  FClosing = true;
  for (const auto& other : FPages)
    if (other.get() != page)
      other->ForceClose();
  FClosing = false;
  // FClosed lets RunModal skip its loop if the wizard closed while the first page was being shown.
  FClosed = true;
  if (FLoop)
    FLoop->quit();
}

void TConvertWizard::RunModal(TWizardDlg* page) {
  FClosed = false;
  SwitchPage(CurrentPage(), page);
  QEventLoop loop;
  // FLoop points at this stack loop only while RunModal runs, so CloseWizard can quit it.
  FLoop = &loop;
  if (!FClosed)
    loop.exec();
  FLoop = nullptr;
}

void TConvertWizard::Execute() {
  if (!FPages.empty())
    RunModal(FPages.front().get());
}

void TConvertWizard::OpenSession(const std::string& fileName) {
  TLog::GetLogger().Info("Load session file: " + fileName);
  // Loads the file into the session, then opens the wizard at the summary instead of the first
  // page.
  FConfiguration->LoadSessionFile(fileName);
  ShowLoadedSession();
}

void TConvertWizard::ShowLoadedSession() {
  FSummaryPage->SetSession(FSession.get());
  RunModal(FSummaryPage);
}

}  // namespace lumbrix::ui

#pragma once

#include <QPointer>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "ui/framework/StepImage.h"

class QEventLoop;
class QWidget;

namespace lumbrix {
class TConvertSession;
class TConvertTypeOptions;
class TConvertSessionObjectFactory;
}  // namespace lumbrix

namespace lumbrix::ui {

class TConvertDlg;
class TConvertSessionViewConfiguration;
class TConvertUIPackage;
class TSessionUIFactory;
class TSummaryDlg;
class TWizardDlg;

// An import wizard: the pages of one session, one per step, with the session, its UI
// package and its view configuration. Exactly one page is visible at a time; "Next"
// validates the step's controllers before it moves on, "Back" goes to the page before, and
// closing any page closes the whole wizard. The summary's "Next" runs the import on the run
// page.
//
// Build with Create (the subclasses' constructors cannot reach their overrides), then call
// Execute for a new import or OpenSession for a saved one.
class TConvertWizard {
 public:
  virtual ~TConvertWizard();
  TConvertWizard(const TConvertWizard&) = delete;
  TConvertWizard& operator=(const TConvertWizard&) = delete;

  // Shows the first page (window-modal over the whole application) and returns once the
  // wizard has closed.
  void Execute();
  // Loads the session file into the session and the pages, then shows the loaded session
  // (the summary, unless a subclass says otherwise) until the wizard has closed.
  void OpenSession(const std::string& fileName);

  TConvertSession& Session() const { return *FSession; }
  TConvertSessionViewConfiguration& Configuration() const { return *FConfiguration; }
  TConvertUIPackage& UIPackage() const { return *FUIPackage; }
  const std::vector<std::unique_ptr<TWizardDlg>>& Pages() const { return FPages; }
  TWizardDlg* DestPage() const { return FDestPage; }
  TSummaryDlg* SummaryPage() const { return FSummaryPage; }
  TConvertDlg* ConvertPage() const { return FConvertPage; }
  const TStepImage::TItems& StepList() const { return FStepList; }
  // The page on screen, null once the wizard has closed.
  TWizardDlg* CurrentPage() const;
  bool Closed() const { return FClosed; }

 protected:
  TConvertWizard(const TSessionUIFactory& factory, const TConvertTypeOptions& options,
                 QWidget* parent);
  // Builds the pages, the package, the session and the view configuration.
  void Create();

  virtual void CreateSourcePages() = 0;
  virtual void CreateExtraPages() {}
  virtual void FillStepList() = 0;
  virtual void BindUIPackages() = 0;
  virtual void AfterSessionCreated() {}
  virtual void BeforeSessionCreated() {}
  virtual void TargetNext(TWizardDlg* page);
  virtual void ShowLoadedSession();

  // Makes a page of the kind for the item type and adds it to the chain.
  TWizardDlg* AddPage(const std::string& itemType, const std::string& kind);
  void AddStep(const QString& name, const QString& description);
  // Binds the target, field-map, summary and run packages to their pages.
  void BindCommonPackages();
  // Shows the page after `page` in place of it.
  void ShowNextPage(TWizardDlg* page);
  void ShowPreviousPage(TWizardDlg* page);
  // Shows `page` (window-modal) and waits until the wizard has closed.
  void RunModal(TWizardDlg* page);
  // Hides `from` and shows `to` on top.
  void SwitchPage(TWizardDlg* from, TWizardDlg* to);
  void CloseWizard(TWizardDlg* page);
  void StartConvertPage(TWizardDlg* page);

  const TSessionUIFactory& FFactory;
  std::unique_ptr<TConvertTypeOptions> FOptions;
  QPointer<QWidget> FParent;
  std::unique_ptr<TConvertSession> FSession;
  std::unique_ptr<TConvertUIPackage> FUIPackage;
  std::unique_ptr<TConvertSessionViewConfiguration> FConfiguration;
  TStepImage::TItems FStepList;
  std::vector<std::unique_ptr<TWizardDlg>> FPages;
  TWizardDlg* FDestPage = nullptr;
  TSummaryDlg* FSummaryPage = nullptr;
  TConvertDlg* FConvertPage = nullptr;
  bool FClosing = false;
  bool FClosed = false;
  QEventLoop* FLoop = nullptr;
};

}  // namespace lumbrix::ui

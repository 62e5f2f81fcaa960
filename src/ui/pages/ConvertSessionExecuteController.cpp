/*
 * Drives a one-file session's run from its page. The constructor wires the executor to the
 * progress outputer and has the outputer report each ended item, so the controller can collect
 * bad-row files. AttachOutputer connects the outputer to the page's controls once the view exists.
 * Run checks the database connections, clears the output and calls the executor; Stop asks the
 * executor to stop and retitles the application. After each run the bad-file button is hidden,
 * opens the single file, or offers a menu of all the files collected.
 */
#include "ui/pages/ConvertSessionExecuteController.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QUrl>

#include "app/App.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "session/ConvertSession.h"
#include "session/ConvertSessionExecutor.h"
#include "ui/pages/ConvertExecuteUIPackage.h"

namespace lumbrix::ui {

namespace {

// A function-local static, so SetFileOpener replaces the opener for every controller, and the menu
// actions, which call FileOpener() only when triggered, use whichever opener is set at that
// moment.
TConvertSessionExecuteController::TFileOpener& FileOpener() {
  static TConvertSessionExecuteController::TFileOpener opener = [](const QString& fileName) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
  };
  return opener;
}

}  // namespace

TConvertSessionExecuteController::TConvertSessionExecuteController()
    : FOutputer(std::make_unique<TProgressConvertOutputer>()),
      FExecutor(std::make_unique<TConvertSessionExecutor>()) {
  FExecutor->SetOutputer(FOutputer.get());
  // Called as each item ends, so a folder run collects one bad-row file for each item that wrote
  // rows.
  FOutputer->OnItemEnded = [this] { NoteBadFile(); };
}

TConvertSessionExecuteController::~TConvertSessionExecuteController() = default;

void TConvertSessionExecuteController::SetFileOpener(TFileOpener opener) {
  FileOpener() = std::move(opener);
}

void TConvertSessionExecuteController::SetSession(TConvertSession* session) {
  FSession = session;
  FExecutor->SetSession(session);
}

void TConvertSessionExecuteController::InitView() {
  AttachOutputer(*PackageCast<TConvertExecuteUIPackage>(FUIPackage));
}

void TConvertSessionExecuteController::AttachOutputer(TConvertExecuteUIPackage& package) {
  TOutputUIPackage& output = package.Output();
  FOutputer->Attach(output.pbConvert, output.lblMessage, output.memOutput, output.lblPercent,
                    output.lblNotify);
  FOutputer->Monitor().AttachRateLabel(output.lblSpeed);
  FBtnOpenBadFile = package.btnOpenBadFile;
  if (FBtnOpenBadFile) {
    FBtnOpenBadFile->hide();
    QObject::connect(FBtnOpenBadFile, &QPushButton::clicked, FBtnOpenBadFile,
                     [this] { OpenBadFile(); });
  }
}

bool TConvertSessionExecuteController::CheckConnections() {
  // Without the application's database factories (a window test of its own) there is
  // nothing to check.
  if (!TApp::Exists())
    return true;
  auto* app = dynamic_cast<TDBConvertApp*>(&TApp::GetApp());
  if (!app)
    return true;
  // Stops at the first database whose check fails; a null factory is skipped, so a side without a
  // database never blocks the run.
  for (TDBObjectFactory* factory : {app->SourceDBFactory(), app->DestDBFactory()}) {
    if (factory && !factory->GetLogon().CheckConnection())
      return false;
  }
  return true;
}

bool TConvertSessionExecuteController::Run() {
  // Restores the title saved by the first Stop of the previous run, so the stop title does not
  // outlive it.
  if (FStopped) {
    // A new run is not a stopped one.
    QApplication::setApplicationDisplayName(FTitleBeforeStop);
    FStopped = false;
  }
  // Cleared and shown before the connection check, so a refused run hides the previous run's
  // button.
  FBadFiles.clear();
  ShowBadFileButton();
  if (!CheckConnections())
    return false;
  if (FSession)
    FOutputer->SetLogFile(FSession->MiscOptions().LogFile);
  FOutputer->Clear();
  FOutputer->Output("Converting...");
  FRunning = true;
  bool result = false;
  // When an error escapes, the running flag and the button are reset before the error is rethrown
  // to the caller.
  try {
    result = FExecutor->Execute();
  } catch (...) {
    FRunning = false;
    ShowBadFileButton();
    throw;
  }
  FRunning = false;
  ShowBadFileButton();
  return result;
}

void TConvertSessionExecuteController::Stop() {
  if (!FRunning)
    return;
  FExecutor->Stop();
  // Only the first Stop of a run saves the title; a second Stop would otherwise save kStopTitle as
  // the title to restore.
  if (!FStopped)
    FTitleBeforeStop = QApplication::applicationDisplayName();
  FStopped = true;
  QApplication::setApplicationDisplayName(kStopTitle);
}

void TConvertSessionExecuteController::NoteBadFile() {
  if (!FSession)
    return;
  const TBadFileCreator& creator = FSession->GetConvertItem().GetBadFileCreator();
  const QString name = QString::fromStdString(creator.FileName());
  // Only a file that received rows and is not already listed is added, so a file written by
  // several items appears once.
  if (creator.HasRows() && !name.isEmpty() && !FBadFiles.contains(name))
    FBadFiles << name;
}

void TConvertSessionExecuteController::ShowBadFileButton() {
  if (!FBtnOpenBadFile)
    return;
  FBtnOpenBadFile->setVisible(!FBadFiles.isEmpty());
  // One file opens at once; several (a folder run) are offered in a menu.
  if (FBadFiles.size() > 1) {
    auto* menu = new QMenu(FBtnOpenBadFile);
    for (const QString& name : FBadFiles)
      QObject::connect(menu->addAction(name), &QAction::triggered, menu,
                       [name] { FileOpener()(name); });
    delete FBtnOpenBadFile->menu();
    FBtnOpenBadFile->setMenu(menu);
  } else if (FBtnOpenBadFile->menu()) {
    delete FBtnOpenBadFile->menu();
    FBtnOpenBadFile->setMenu(nullptr);
  }
  // Lists every file on its own line; with no files the tooltip is empty.
  FBtnOpenBadFile->setToolTip(FBadFiles.join('\n'));
}

void TConvertSessionExecuteController::OpenBadFile() {
  // Does nothing with several files, since those are opened from the menu.
  if (FBadFiles.size() == 1)
    FileOpener()(FBadFiles.first());
}

}  // namespace lumbrix::ui

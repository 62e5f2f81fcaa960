/*
 * Runs the URL page's download and its checks. The constructor builds the controls, then a
 * progress monitor over the bar and labels, then a downloader reporting to that monitor, then a
 * background runner over both, so each piece exists before the one that uses it. Editing the
 * address proposes a new save-to name and forgets the shown download, and editing the file name
 * forgets it too. Save File and ValidateNext both check the entries and download through
 * RunDownload, and the monitor's complete state is what lets Next go on.
 */
#include "ui/pages/OpenUrlDlg.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Errors.h"
#include "base/Log.h"
#include "base/UserFolders.h"
#include "source/download/FileDownloader.h"
#include "ui/framework/FileNameEdit.h"
#include "ui/framework/NamedWidget.h"
#include "ui/framework/WaitCursor.h"
#include "ui/main/ErrorDisplay.h"
#include "ui/pages/BackgroundDownload.h"
#include "ui/pages/DownloadProgressMonitor.h"
#include "ui/pages/PageMessage.h"
#include "ui/pages/UrlFileName.h"

namespace lumbrix::ui {

TOpenUrlDlg::TOpenUrlDlg(QWidget* parent) : TSourceUrlDlg(parent) {
  setObjectName("OpenUrlDlg");
  // Fixed to "Json"; UrlChanged passes it on when proposing the save-to name.
  FSourceType = "Json";
  // The first page of its wizard.
  BackButton()->hide();
  BuildControls();
  // Needs BuildControls to have run, since the monitor takes the bar and labels it created.
  FMonitor = std::make_unique<TDownloadProgressMonitor>(this, pgSaveFile, lblMessage, lblPercent,
                                                        lblNotify);
  FMonitor->SetUnitText("bytes");
  FDownloader = std::make_unique<TFileDownloader>();
  FDownloader->SetMonitor(FMonitor.get());
  FBackground = std::make_unique<TBackgroundDownload>(*FDownloader, *FMonitor);
  connect(edtUrl, &QLineEdit::textChanged, this, &TOpenUrlDlg::UrlChanged);
  connect(edtSaveToFileName, &TFileNameEdit::changed, this, &TOpenUrlDlg::ForgetDownload);
  // SaveFile runs inside RunGuarded, the same wrapper ShowError throws its error into.
  connect(btnSaveFile, &QPushButton::clicked, this,
          [this] { RunGuarded(this, [this] { SaveFile(); }); });
  connect(btnStopSave, &QPushButton::clicked, this, &TOpenUrlDlg::StopSave);
}

TOpenUrlDlg::~TOpenUrlDlg() {
  // Released first, while the downloader and monitor it refers to still exist.
  FBackground.reset();
}

void TOpenUrlDlg::BuildControls() {
  QWidget* area = WorkArea();
  edtUrl = Named(new QLineEdit(area), "edtUrl", "Url:");
  edtSaveToFileName = Named(new TFileNameEdit(TFileNameEdit::TMode::SaveFile, area),
                            "edtSaveToFileName", "Save To: ");
  edtSaveToFileName->LineEdit()->setAccessibleName("Save To:");
  btnSaveFile = Named(new QPushButton("Save File", area), "btnSaveFile", "Save File");
  btnStopSave = Named(new QPushButton("Stop", area), "btnStopSave", "Stop");
  btnStopSave->setToolTip("Stop Save");
  btnStopSave->setEnabled(false);
  pgSaveFile = Named(new QProgressBar(area), "pgSaveFile", "Download progress");
  pgSaveFile->setTextVisible(false);
  lblPercent = Named(new QLabel(area), "lblPercent", "Percent");
  // Wide enough for "100 %" plus 8 pixels, so the label does not change width as the percentage
  // grows.
  lblPercent->setMinimumWidth(lblPercent->fontMetrics().horizontalAdvance("100 %") + 8);
  lblMessage = Named(new QLabel(area), "lblMessage", "Message");
  lblNotify = Named(new QLabel(area), "lblNotify", "Notice");

  auto* urlLabel = new QLabel("Url:", area);
  urlLabel->setBuddy(edtUrl);
  auto* saveLabel = new QLabel("Save To: ", area);
  saveLabel->setBuddy(edtSaveToFileName);
  auto* entries = new QGridLayout;
  entries->addWidget(urlLabel, 0, 0);
  entries->addWidget(edtUrl, 0, 1);
  entries->addWidget(saveLabel, 1, 0);
  entries->addWidget(edtSaveToFileName, 1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnSaveFile);
  buttons->addWidget(btnStopSave);

  auto* bar = new QHBoxLayout;
  bar->addWidget(pgSaveFile, 1);
  bar->addWidget(lblPercent);

  auto* layout = new QVBoxLayout(area);
  layout->addLayout(entries);
  layout->addLayout(buttons);
  layout->addSpacing(12);
  layout->addLayout(bar);
  layout->addWidget(lblMessage);
  layout->addWidget(lblNotify);
  layout->addStretch();
}

QString TOpenUrlDlg::GetUrl() const {
  return edtUrl->text();
}

void TOpenUrlDlg::SetUrl(const QString& url) {
  edtUrl->setText(url);
}

QString TOpenUrlDlg::GetSaveToFileName() const {
  return edtSaveToFileName->FileName();
}

void TOpenUrlDlg::SetSaveToFileName(const QString& fileName) {
  edtSaveToFileName->SetFileName(fileName);
}

void TOpenUrlDlg::SetCAFile(const std::string& fileName) {
  FDownloader->SetCAFile(fileName);
}

bool TOpenUrlDlg::Downloading() const {
  return FBackground && FBackground->IsRunning();
}

void TOpenUrlDlg::UrlChanged() {
  // An empty proposal folder falls back to the per-user "Lumbrix" folder. If that lookup throws,
  // folder stays empty and the error is only logged.
  std::string folder = FProposalFolder.toStdString();
  if (folder.empty()) {
    try {
      folder = GetAppDataFolder("Lumbrix");
    } catch (const std::exception& e) {
      // No per-user folder: the name alone, for the user to place.
      TLog::GetLogger("Global").Error(std::string("TOpenUrlDlg, ") + e.what());
    }
  }
  SetSaveToFileName(QString::fromStdString(
      ProposeSaveToFileName(GetUrl().toStdString(), FSourceType.toStdString(), folder)));
  // A new address invalidates a finished download even when the proposed name comes out the same
  // as before.
  ForgetDownload();
}

// A download shown as complete belongs to the address and file it was made for; once either
// changes, Next must not take an old file of that name for it.
void TOpenUrlDlg::ForgetDownload() {
  // A running download is left alone; its own result decides what the monitor shows.
  if (Downloading())
    return;
  FMonitor->Reset();
  FMonitor->Drain();
}

bool TOpenUrlDlg::CheckEntries() {
  // Text of blanks only counts as empty. The URL is checked first, so with both fields empty only
  // its message shows.
  if (GetUrl().trimmed().isEmpty()) {
    ShowPageMessage(edtUrl, "Please enter URL.");
    edtUrl->setFocus();
    return false;
  }
  if (GetSaveToFileName().trimmed().isEmpty()) {
    ShowPageMessage(edtSaveToFileName, "Please enter \"Save To\" filename.");
    edtSaveToFileName->setFocus();
    return false;
  }
  return true;
}

bool TOpenUrlDlg::RunDownload() {
  // Save File is disabled and Stop enabled for as long as Run blocks here, and Stop is the only
  // way to end the run early.
  btnSaveFile->setEnabled(false);
  btnStopSave->setEnabled(true);
  TBackgroundDownload::TResult result;
  {
    // Scoped so the cursor is restored before the buttons are reset and any error is shown.
    const TWaitCursor wait;
    result = FBackground->Run(GetUrl().toStdString(), GetSaveToFileName().toStdString());
  }
  btnSaveFile->setEnabled(true);
  btnStopSave->setEnabled(false);
  // A stopped run shows a summary rather than an error; only a failed run reaches ShowError.
  if (result.Stopped) {
    // The worker may have shown a last byte count after the stop.
    FMonitor->SetPosition(0);
    FMonitor->SetSummaryText("Download Stopped.");
    FMonitor->Drain();
  } else if (!result.Ok) {
    ShowError(QString::fromStdString(result.Error));
  }
  return result.Ok;
}

void TOpenUrlDlg::ShowError(const QString& message) {
  if (FErrorShower) {
    FErrorShower(message);
    return;
  }
  // Without a custom shower, the message is thrown as ELumbrixError inside RunGuarded, which takes
  // it to the application's error display.
  RunGuarded(this, [&message] { throw ELumbrixError(message.toStdString()); });
}

void TOpenUrlDlg::SaveFile() {
  // Ignored while a download runs, so a second click cannot start another one.
  if (Downloading() || !CheckEntries())
    return;
  RunDownload();
}

// Only asks the runner to stop; the blocked RunDownload then returns with Stopped set and shows
// the stop summary.
void TOpenUrlDlg::StopSave() {
  FBackground->Stop();
}

bool TOpenUrlDlg::ValidateNext() {
  if (Downloading() || !CheckEntries())
    return false;
  const QString fileName = GetSaveToFileName();
  // Next needs the file to be on disk already; a missing file is reported here without trying a
  // download.
  if (!QFileInfo::exists(fileName)) {
    ShowPageMessage(edtSaveToFileName, "File " + fileName + " not exists.");
    edtSaveToFileName->setFocus();
    return false;
  }
  // An existing file with no complete download on the monitor (for example after a forget) is
  // downloaded again. The second check sees the outcome, so a failed or stopped run keeps the
  // page.
  if (!FMonitor->IsComplete())
    RunDownload();
  if (FMonitor->IsComplete())
    return true;
  ShowPageMessage(edtSaveToFileName, "Download not complete, please try again.");
  edtSaveToFileName->setFocus();
  return false;
}

void TOpenUrlDlg::closeEvent(QCloseEvent* event) {
  // Closing the page closes the wizard; a download must not outlive it.
  if (Downloading())
    FBackground->Stop();
  TSourceUrlDlg::closeEvent(event);
}

}  // namespace lumbrix::ui

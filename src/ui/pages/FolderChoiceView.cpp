/*
 * Runs the folder page. The data folder, mask and recursion settings feed a TFolderScanner, whose
 * result fills the file count and first-file labels. Changing any of those three resets the
 * scanner and prompts for Preview, and Validate scans again while the scanner holds no files. Two
 * check boxes enable the controls that depend on them, and SaveTo and LoadFrom copy the settings
 * to and from TFolderChoiceOptions.
 */
#include "ui/pages/FolderChoiceView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "source/text/FolderChoiceOptions.h"
#include "ui/framework/BalloonHint.h"
#include "ui/framework/EventSlot.h"
#include "ui/framework/FileNameEdit.h"
#include "ui/framework/WaitCursor.h"
#include "ui/pages/FolderChoiceUIPackage.h"
#include "ui/pages/PageMessage.h"

namespace lumbrix::ui {

namespace {

// These event names are shared by the handlers and by the RegisterEvent calls below.
const QString kOnChange = QStringLiteral("OnChange");
const QString kOnClick = QStringLiteral("OnClick");
constexpr int kHintMilliseconds = 5000;

QString Quoted(const QString& text) {
  return '"' + text + '"';
}

}  // namespace

TFolderChoiceView::TFolderChoiceView(const TFolderChoiceUIPackage& package)
    : FDataFolder(package.FDataFolder),
      FFilter(package.FFilter),
      FRecursive(package.FRecursive),
      FPreview(package.FPreview),
      FFileCount(package.FFileCount),
      FFirstFile(package.FFirstFile),
      FMoveFiles(package.FMoveFiles),
      FMoveToFolderLabel(package.FMoveToFolderLabel),
      FMoveToFolder(package.FMoveToFolder),
      FFileNameAsColumn(package.FFileNameAsColumn),
      FWithoutExt(package.FWithoutExt),
      FPreviewHint(package.FPreviewHint) {
  // One handler serves folder, filter and recursion, since a change to any of them makes the last
  // scan stale.
  const auto scanSettingChanged = [this](QObject*) { ScanSettingChanged(); };
  TEventSlot::SetHandler(FDataFolder, &TFileNameEdit::changed, kOnChange, scanSettingChanged);
  TEventSlot::SetHandler(FFilter, &QComboBox::currentTextChanged, kOnChange, scanSettingChanged);
  TEventSlot::SetHandler(FRecursive, &QCheckBox::toggled, kOnClick, scanSettingChanged);
  TEventSlot::SetHandler(FFileNameAsColumn, &QCheckBox::toggled, kOnClick,
                         [this](QObject*) { FileNameAsColumnClicked(); });
  TEventSlot::SetHandler(FMoveFiles, &QCheckBox::toggled, kOnClick,
                         [this](QObject*) { MoveFilesClicked(); });
  TEventSlot::SetHandler(FPreview, &QPushButton::clicked, kOnClick,
                         [this](QObject*) { Preview(); });
  RegisterEvent(FDataFolder, kOnChange);
  RegisterEvent(FFilter, kOnChange);
  RegisterEvent(FRecursive, kOnClick);
  // These are run once by hand, so the dependent controls start with the enabled state that the
  // boxes already show.
  FileNameAsColumnClicked();
  MoveFilesClicked();
}

QString TFolderChoiceView::FolderText() const {
  return FDataFolder->FileName().trimmed();
}

void TFolderChoiceView::ShowMessage(const QString& text) const {
  ShowPageMessage(FPreview, text);
}

void TFolderChoiceView::ShowScanResult(int count, const QString& firstFile) {
  FFileCount->setText("Files : " + QString::number(count));
  if (FFirstFile) {
    FFirstFile->setText("First File : " + firstFile);
  }
}

void TFolderChoiceView::ScanSettingChanged() {
  // A reset scanner counts zero, which makes Validate scan again before the page can be left.
  FScanner.Reset();
  FFileCount->setText(QStringLiteral("Files :"));
  if (FFirstFile) {
    FFirstFile->setText(QStringLiteral("First File :"));
  }
  FPreviewHint->ShowHint(FPreview, QStringLiteral("Click \"Preview\" button to see the chanage"),
                         kHintMilliseconds);
}

void TFolderChoiceView::FileNameAsColumnClicked() {
  FWithoutExt->setEnabled(FFileNameAsColumn->isChecked());
}

void TFolderChoiceView::MoveFilesClicked() {
  FMoveToFolder->setEnabled(FMoveFiles->isChecked());
  FMoveToFolderLabel->setEnabled(FMoveFiles->isChecked());
}

void TFolderChoiceView::Preview() {
  FPreviewHint->HideHint();
  const QString filter = FFilter->currentText();
  {
    TWaitCursor wait;
    FScanner.Reset();
    FScanner.SetFolder(FolderText().toStdString());
    FScanner.SetMask(filter.toStdString());
    FScanner.SetRecursive(FRecursive->isChecked());
    FScanner.Scan();
  }
  ShowScanResult(FScanner.Count(), QString::fromStdString(FScanner.FirstFile()));
  // Only a scan that finds files counts as a change. The message uses the filter text as it was
  // read before the scan.
  if (FScanner.Count() > 0) {
    DoChange(FPreview);
  } else {
    ShowMessage("No " + filter + " file in this folder.");
  }
}

bool TFolderChoiceView::SameFolder(const QString& a, const QString& b) const {
  if (a == b) {
    return true;
  }
  // "/data" and "/data/" (or a link to it) are one folder, and moving a folder's files into
  // itself would only make the next run import them again.
  const QString canonicalA = QFileInfo(a).canonicalFilePath();
  // canonicalFilePath is empty for a path that does not exist, so two missing folders match only
  // when their text is identical.
  return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

// The checks run in order: a data folder is given, then the move settings are checked when moving
// is on, then at least one file must be found.
bool TFolderChoiceView::Validate() {
  const QString folder = FolderText();
  if (folder.isEmpty()) {
    ShowMessage(QStringLiteral("Please select data folder."));
    FDataFolder->setFocus();
    return false;
  }
  if (FMoveFiles->isChecked()) {
    const QString moveTo = FMoveToFolder->FileName().trimmed();
    QString problem;
    if (moveTo.isEmpty()) {
      problem = QStringLiteral("Please select Move To Folder.");
    } else if (!QFileInfo(moveTo).isDir()) {
      problem = "The Move To Folder " + Quoted(moveTo) + " not exists.";
    } else if (SameFolder(moveTo, folder)) {
      problem = QStringLiteral("The Move To Folder can not same to Data Folder.");
    }
    if (!problem.isEmpty()) {
      ShowMessage(problem);
      FMoveToFolder->setFocus();
      return false;
    }
  }
  // A count of zero covers both no scan since the last change and a scan that found nothing, so
  // either case scans now; Preview shows its own message if the folder is still empty.
  if (FScanner.Count() == 0) {
    Preview();
  }
  if (FScanner.Count() > 0) {
    return true;
  }
  FDataFolder->setFocus();
  return false;
}

void TFolderChoiceView::SaveTo(TFolderChoiceOptions& options) const {
  // Paths are stored trimmed, as FolderText and Validate read them; the scan result itself is not
  // written here.
  options.FDataFolder = FolderText().toStdString();
  options.FFilter = FFilter->currentText().toStdString();
  options.FRecursive = FRecursive->isChecked();
  options.FFileNameAsColumn = FFileNameAsColumn->isChecked();
  options.FWithoutExt = FWithoutExt->isChecked();
  options.FMoveFiles = FMoveFiles->isChecked();
  options.FMoveToFolder = FMoveToFolder->FileName().trimmed().toStdString();
}

void TFolderChoiceView::LoadFrom(const TFolderChoiceOptions& options) {
  const QString folder = QString::fromStdString(options.FDataFolder);
  // A blank folder leaves the edit as it is and asks for one; the other settings still load.
  if (folder.trimmed().isEmpty()) {
    ShowMessage(QStringLiteral("Please select a data folder."));
    FDataFolder->setFocus();
  } else {
    FDataFolder->SetFileName(folder);
  }
  FFilter->setCurrentText(QString::fromStdString(options.FFilter));
  FRecursive->setChecked(options.FRecursive);
  FFileNameAsColumn->setChecked(options.FFileNameAsColumn);
  FWithoutExt->setChecked(options.FWithoutExt);
  // setChecked fires toggled only on a real change, and the live handlers then update the enabled
  // state of the move-to and without-extension controls.
  FMoveFiles->setChecked(options.FMoveFiles);
  FMoveToFolder->SetFileName(QString::fromStdString(options.FMoveToFolder));
  // The labels show the options' saved count and first item, while FScanner is left as it was, so
  // Validate still goes by its own count.
  ShowScanResult(options.GetItemCount(), QString::fromStdString(options.GetFirstItem()));
}

}  // namespace lumbrix::ui

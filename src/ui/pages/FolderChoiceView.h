#pragma once

#include <QString>

#include "source/text/FolderScanner.h"
#include "ui/framework/DataConvertView.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace lumbrix {
class TFolderChoiceOptions;
}

namespace lumbrix::ui {

class TBalloonHint;
class TFileNameEdit;
class TFolderChoiceUIPackage;

// The folder page's behaviour: a scan on "Preview" (or on "Next" when none was made since the
// last change) that shows the number of matching files and the first of them, and the checks
// of the folder and move settings.
//
// The folder edit's and the filter's change events and the recursive box's click are
// registered, so loading a session resets nothing; the two boxes that enable another control
// stay live, so loading also sets that control's state. Main thread only.
class TFolderChoiceView : public TDataConvertView {
  Q_OBJECT

 public:
  // The controls stay the page's.
  explicit TFolderChoiceView(const TFolderChoiceUIPackage& package);

  // Scans the folder and shows the result; a change is reported when files were found.
  void Preview();
  bool Validate() override;

  // Into the options, and back (the labels then show the options' own scan).
  void SaveTo(TFolderChoiceOptions& options) const;
  void LoadFrom(const TFolderChoiceOptions& options);

  const TFolderScanner& Scanner() const { return FScanner; }

 private:
  void ScanSettingChanged();
  void FileNameAsColumnClicked();
  void MoveFilesClicked();
  void ShowScanResult(int count, const QString& firstFile);
  QString FolderText() const;
  bool SameFolder(const QString& a, const QString& b) const;
  void ShowMessage(const QString& text) const;

  TFileNameEdit* FDataFolder;
  QComboBox* FFilter;
  QCheckBox* FRecursive;
  QPushButton* FPreview;
  QLabel* FFileCount;
  QLabel* FFirstFile;
  QCheckBox* FMoveFiles;
  QLabel* FMoveToFolderLabel;
  TFileNameEdit* FMoveToFolder;
  QCheckBox* FFileNameAsColumn;
  QCheckBox* FWithoutExt;
  TBalloonHint* FPreviewHint;
  TFolderScanner FScanner;
};

}  // namespace lumbrix::ui

/*
 * Fetches each folder page control by its object name under the owner into the package's fields,
 * which TFolderChoiceView copies when it is built.
 */
#include "ui/pages/FolderChoiceUIPackage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "ui/framework/BalloonHint.h"
#include "ui/framework/FileNameEdit.h"

namespace lumbrix::ui {

void TFolderChoiceUIPackage::BindComponents(QWidget* owner) {
  FDataFolder = FindRequired<TFileNameEdit>(owner, "edtDataFolder");
  FFilter = FindRequired<QComboBox>(owner, "cbbFilter");
  FRecursive = FindRequired<QCheckBox>(owner, "chkRecursive");
  FPreview = FindRequired<QPushButton>(owner, "btnPreview");
  FFileCount = FindRequired<QLabel>(owner, "lblFileCount");
  // The first-file label is the only control looked up as optional; the view tests it for null
  // before each use.
  FFirstFile = FindOptional<QLabel>(owner, "lblFirstFile");
  FMoveFiles = FindRequired<QCheckBox>(owner, "chkMoveFiles");
  FMoveToFolderLabel = FindRequired<QLabel>(owner, "lblMoveToFolder");
  FMoveToFolder = FindRequired<TFileNameEdit>(owner, "edtMoveToFolder");
  FFileNameAsColumn = FindRequired<QCheckBox>(owner, "chkFileNameAsColumn");
  FWithoutExt = FindRequired<QCheckBox>(owner, "chkWithoutExt");
  // The balloon hint is required: the view calls it with no null test.
  FPreviewHint = FindRequired<TBalloonHint>(owner, "hintPreview");
}

}  // namespace lumbrix::ui

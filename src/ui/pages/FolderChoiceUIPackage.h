#pragma once

#include "ui/framework/UIPackage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace lumbrix::ui {

class TBalloonHint;
class TFileNameEdit;

// The controls of the folder page; only the first-file label may be missing.
class TFolderChoiceUIPackage : public TPartUIPackage {
 public:
  void BindComponents(QWidget* owner) override;

  TFileNameEdit* FDataFolder = nullptr;
  QComboBox* FFilter = nullptr;
  QCheckBox* FRecursive = nullptr;
  QPushButton* FPreview = nullptr;
  QLabel* FFileCount = nullptr;
  QLabel* FFirstFile = nullptr;
  QCheckBox* FMoveFiles = nullptr;
  QLabel* FMoveToFolderLabel = nullptr;
  TFileNameEdit* FMoveToFolder = nullptr;
  QCheckBox* FFileNameAsColumn = nullptr;
  QCheckBox* FWithoutExt = nullptr;
  TBalloonHint* FPreviewHint = nullptr;
};

}  // namespace lumbrix::ui

#pragma once

#include "ui/framework/SourceUIPackage.h"

class QComboBox;
class QLabel;
class QTableWidget;
class QsciScintilla;

namespace lumbrix::ui {

class TFileNameEdit;
class TJsonNodeTree;

// The controls of the JSON source page. For a page that shows a file chosen elsewhere (the
// folder wizard's "Source Config" step) binding disables the file edit.
class TJsonSourceUIPackage : public TSourceUIPackage {
 public:
  void BindComponents(QWidget* owner) override;

  QLabel* FDataFileLabel = nullptr;
  TFileNameEdit* FDataFile = nullptr;
  QComboBox* FShowAs = nullptr;
  TJsonNodeTree* FNodes = nullptr;
  QsciScintilla* FFileContent = nullptr;
  QComboBox* FSublevel = nullptr;
  QLabel* FValueNode = nullptr;
  QLabel* FRows = nullptr;
  QTableWidget* FSheet = nullptr;
};

}  // namespace lumbrix::ui

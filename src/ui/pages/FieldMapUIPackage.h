#pragma once

#include "ui/framework/UIPackage.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace lumbrix::ui {

class TFieldMapModel;

// The field map controls: the grid with its rows model, "Select All", "Select None", the
// optional "cbMapColumns" check box (the target page has none, so its map is always in use)
// and the optional note "lblFieldMapNote" under the grid.
class TFieldMapUIPackage : public TPartUIPackage {
 public:
  // The grid must carry a TFieldMapModel.
  void BindComponents(QWidget* owner) override;

  QCheckBox* cbMapColumns = nullptr;  // optional
  QTableView* grdFields = nullptr;
  TFieldMapModel* FieldsModel = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnSelectNone = nullptr;
  QLabel* lblFieldMapNote = nullptr;  // optional
};

}  // namespace lumbrix::ui

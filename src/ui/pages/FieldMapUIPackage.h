#pragma once

#include "ui/framework/UIPackage.h"

class QCheckBox;
class QPushButton;
class QTableView;

namespace lumbrix::ui {

class TFieldMapModel;

// The field map controls: the grid with its rows model, "Select All", "Select None", and the
// optional "cbMapColumns" check box (the target page has none, so its map is always in use).
class TFieldMapUIPackage : public TPartUIPackage {
 public:
  // The grid must carry a TFieldMapModel.
  void BindComponents(QWidget* owner) override;

  QCheckBox* cbMapColumns = nullptr;  // optional
  QTableView* grdFields = nullptr;
  TFieldMapModel* FieldsModel = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnSelectNone = nullptr;
};

}  // namespace lumbrix::ui

#pragma once

#include "ui/framework/UIPackage.h"

class QComboBox;
class QLabel;
class QSpinBox;

namespace lumbrix::ui {

// "Convert Rows" (All/Part), the number of rows and the rows to skip.
class TConvertRowsSelectUIPackage : public TPartUIPackage {
 public:
  void BindComponents(QWidget* owner) override;

  QComboBox* ConvertRows = nullptr;     // cbbConvertRows
  QSpinBox* ConvertRowCount = nullptr;  // edtConvertRows
  QSpinBox* SkipRows = nullptr;         // edtSkipRows
  QLabel* SkipRowsLabel = nullptr;      // lblSkipRows
};

}  // namespace lumbrix::ui

#pragma once

#include "ui/framework/UIPackage.h"
#include "ui/pages/GridBatchOutputer.h"

class QTableWidget;

namespace lumbrix::ui {

// The results grid "grdTables" of a many-files run page, with the columns its rows use.
class TGridBatchOutputUIPackage : public TPartUIPackage {
 public:
  void BindComponents(QWidget* owner) override;
  // The item map's column layout, given before the controllers are initialised.
  void SetColumnConfig(const TBatchGridColumns& columns) { Columns = columns; }

  QTableWidget* grdTables = nullptr;
  TBatchGridColumns Columns;
};

}  // namespace lumbrix::ui

#pragma once

#include "ui/pages/ConvertExecuteUIPackage.h"
#include "ui/pages/GridBatchOutputUIPackage.h"
#include "ui/pages/ProgressBatchOutputUIPackage.h"

namespace lumbrix::ui {

// The run area of a many-files session: as for one file, plus the per-file display, which
// is the results grid "grdTables" when the page has one and the batch progress controls
// otherwise.
class TNItemConvertExecuteUIPackage : public TConvertExecuteUIPackage {
 public:
  void BindComponents(QWidget* owner) override;

  bool UsesGrid() const { return FUsesGrid; }
  // The grid package: its column layout may be set before binding.
  TGridBatchOutputUIPackage& GridOutput() { return FGridOutput; }
  TProgressBatchOutputUIPackage& ProgressOutput() { return FProgressOutput; }

 private:
  TGridBatchOutputUIPackage FGridOutput;
  TProgressBatchOutputUIPackage FProgressOutput;
  bool FUsesGrid = false;
};

}  // namespace lumbrix::ui

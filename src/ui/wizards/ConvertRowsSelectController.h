#pragma once

#include "ui/framework/DataConvertController.h"

namespace lumbrix {
class TConvertRowsSelectOptions;
}

namespace lumbrix::ui {

class TConvertRowsSelectView;

// Which rows are converted (TConvertRowsSelectOptions): "All" saves 0 rows whatever the
// hidden row count holds.
class TConvertRowsSelectController : public TDataConvertController {
 protected:
  void InitView() override;
  void DoSaveSessionOptions() override;
  void DoLoadSessionOptions() override;

 private:
  TConvertRowsSelectOptions* RowsOptions() const;
  TConvertRowsSelectView* RowsView() const;
};

}  // namespace lumbrix::ui

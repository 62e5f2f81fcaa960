#pragma once

#include <memory>

#include "ui/pages/ConvertSessionExecuteController.h"

namespace lumbrix {
class TBatchOutputer;
}

namespace lumbrix::ui {

// Runs a many-files session: as for one file, and the files' progress goes to a per-file
// display, the results grid when the page has one, else the batch progress controls.
class TNItemConvertSessionExecuteController : public TConvertSessionExecuteController {
 public:
  TNItemConvertSessionExecuteController();
  ~TNItemConvertSessionExecuteController() override;

  TBatchOutputer* BatchOutputer() const { return FBatchOutputer.get(); }

 protected:
  void InitView() override;

 private:
  std::unique_ptr<TBatchOutputer> FBatchOutputer;
};

}  // namespace lumbrix::ui

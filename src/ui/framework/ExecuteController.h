#pragma once

#include "ui/framework/DataConvertController.h"

namespace lumbrix {
class TConvertSession;
}

namespace lumbrix::ui {

// What the wizard asks of the run area's controller: the session to run, the run itself
// and the stop request that the run page's "Stop" sends.
class TExecuteController : public TDataConvertController {
 public:
  virtual void SetSession(TConvertSession* session) = 0;
  // True when the run completed.
  virtual bool Run() = 0;
  virtual void Stop() = 0;
};

}  // namespace lumbrix::ui

#pragma once

#include "ui/framework/DataConvertController.h"

namespace lumbrix {
class TDestOptions;
class TSourceOptions;
}  // namespace lumbrix

namespace lumbrix::ui {

// Base of the controllers of one target item (the table page). Its options are the
// destination options of the item; it also knows the source options, whose structure
// proposes a table.
class TDestController : public TDataConvertController {
 public:
  virtual void SetSourceOptions(TSourceOptions* options) { FSourceOptions = options; }
  // The source changed: refresh what depends on it.
  virtual void SourceChanged() {}
  // Shows the target's data (the run page's "View").
  virtual void View() {}
  TDestOptions* DestOptions() const;

 protected:
  TSourceOptions* FSourceOptions = nullptr;
};

}  // namespace lumbrix::ui

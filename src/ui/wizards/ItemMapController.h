#pragma once

#include "ui/framework/DataConvertController.h"

namespace lumbrix::ui {

// Controller of the item map, which ties the source items to the targets. Told when the
// source or the target changed and when a run has finished.
class TItemMapController : public TDataConvertController {
 public:
  virtual void SourceChanged() {}
  virtual void DestChanged() {}
  virtual void RunFinished() {}
};

// The item map of the one-file and many-files-to-one-table sessions, which has nothing to
// show or edit.
class TNullItemMapController : public TItemMapController {};

}  // namespace lumbrix::ui

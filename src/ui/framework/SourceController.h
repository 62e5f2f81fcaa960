#pragma once

#include <string>

#include "ui/framework/DataConvertController.h"

namespace lumbrix {
class TSourceOptions;
}

namespace lumbrix::ui {

// Base of the controllers of one source item (the JSON file page). Its options are the
// source options of the item.
class TSourceController : public TDataConvertController {
 public:
  // Hands over a file chosen elsewhere: the downloaded file, or the first file of a folder.
  virtual void SetFileName(const std::string& /*fileName*/) {}
  TSourceOptions* SourceOptions() const;
};

}  // namespace lumbrix::ui

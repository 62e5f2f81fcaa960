#pragma once

#include <string>

#include "ui/framework/DataConvertController.h"

namespace lumbrix {
class TSourceOptions;
}

namespace lumbrix::ui {

class TSourceController;

// Controller of the source area of a session (TSourceSetOptions): one file, or the files of
// a folder with a sample file.
class TSourceSetController : public TDataConvertController {
 public:
  // The source controller of the (sample) item.
  virtual TSourceController& SourceController() const = 0;
  // Hands a file chosen elsewhere to the source page.
  void SetFileName(const std::string& fileName);
  // The source options of the current item, null before SetOptions.
  TSourceOptions* SourceOptions() const;
};

}  // namespace lumbrix::ui

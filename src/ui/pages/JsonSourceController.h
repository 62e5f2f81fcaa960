#pragma once

#include <string>

#include "ui/framework/SourceController.h"

namespace lumbrix {
class TJsonSourceOptions;
}

namespace lumbrix::ui {

class TJsonSourceView;

// Binds the JSON source options (file, records node, sublevel) to the JSON source page.
class TJsonSourceController : public TSourceController {
 public:
  // Shows a file chosen elsewhere: the downloaded file, or the first file of the folder.
  void SetFileName(const std::string& fileName) override;
  TJsonSourceView* JsonView() const;

 protected:
  void InitView() override;
  void DoSaveSessionOptions() override;
  void DoLoadSessionOptions() override;

 private:
  TJsonSourceOptions* JsonOptions() const;
};

}  // namespace lumbrix::ui

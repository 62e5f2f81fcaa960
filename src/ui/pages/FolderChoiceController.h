#pragma once

#include "ui/framework/DataConvertController.h"

namespace lumbrix {
class TFolderChoiceOptions;
}

namespace lumbrix::ui {

class TFolderChoiceView;

// Binds the folder choice of a file set (folder, mask, recursion, move, file name column) to
// the folder page.
class TFolderChoiceController : public TDataConvertController {
 public:
  TFolderChoiceView* FolderView() const;

 protected:
  void InitView() override;
  void DoSaveSessionOptions() override;
  void DoLoadSessionOptions() override;

 private:
  TFolderChoiceOptions* FolderOptions() const;
};

}  // namespace lumbrix::ui

/*
 * Connects the folder page's view to the session's folder options. InitView builds the view from
 * the page's package, and session save and load copy the settings between the view and the
 * options.
 */
#include "ui/pages/FolderChoiceController.h"

#include <memory>

#include "source/text/FolderChoiceOptions.h"
#include "ui/pages/FolderChoiceUIPackage.h"
#include "ui/pages/FolderChoiceView.h"

namespace lumbrix::ui {

void TFolderChoiceController::InitView() {
  SetView(std::make_unique<TFolderChoiceView>(*PackageCast<TFolderChoiceUIPackage>(FUIPackage)));
}

TFolderChoiceView* TFolderChoiceController::FolderView() const {
  return static_cast<TFolderChoiceView*>(View());
}

TFolderChoiceOptions* TFolderChoiceController::FolderOptions() const {
  // Null when the session's options are not folder options; save and load then do nothing.
  return dynamic_cast<TFolderChoiceOptions*>(FOptions);
}

void TFolderChoiceController::DoSaveSessionOptions() {
  if (TFolderChoiceOptions* options = FolderOptions(); options && FolderView()) {
    FolderView()->SaveTo(*options);
  }
}

void TFolderChoiceController::DoLoadSessionOptions() {
  if (TFolderChoiceOptions* options = FolderOptions(); options && FolderView()) {
    FolderView()->LoadFrom(*options);
  }
}

}  // namespace lumbrix::ui

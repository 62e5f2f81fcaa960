/*
 * Connects TJsonSourceOptions to the TJsonSourceView that InitView builds from the page's UI
 * package. Saving copies the file name, records path and sublevel from the view into the options,
 * and loading writes them back. Both return early when the options are not JSON options or no view
 * exists yet.
 */
#include "ui/pages/JsonSourceController.h"

#include <memory>

#include "source/json/JsonSourceOptions.h"
#include "ui/pages/JsonSourceUIPackage.h"
#include "ui/pages/JsonSourceView.h"

namespace lumbrix::ui {

void TJsonSourceController::InitView() {
  SetView(std::make_unique<TJsonSourceView>(*PackageCast<TJsonSourceUIPackage>(FUIPackage)));
}

TJsonSourceView* TJsonSourceController::JsonView() const {
  return static_cast<TJsonSourceView*>(View());
}

TJsonSourceOptions* TJsonSourceController::JsonOptions() const {
  // This yields null when the page holds options of another type, so saving and loading then do
  // nothing.
  return dynamic_cast<TJsonSourceOptions*>(FOptions);
}

void TJsonSourceController::SetFileName(const std::string& fileName) {
  if (TJsonSourceView* view = JsonView()) {
    view->SetFileName(QString::fromStdString(fileName));
  }
}

void TJsonSourceController::DoSaveSessionOptions() {
  TJsonSourceOptions* options = JsonOptions();
  TJsonSourceView* view = JsonView();
  if (!options || !view) {
    return;
  }
  options->SetSourceFile(view->FileName().toStdString());
  options->SetDataItem(view->ValueNodePath());
  options->SetSublevel(view->GetSubLevel());
}

void TJsonSourceController::DoLoadSessionOptions() {
  TJsonSourceOptions* options = JsonOptions();
  TJsonSourceView* view = JsonView();
  if (!options || !view) {
    return;
  }
  // The file goes first, because SetValueNode walks the tree that opening the file built.
  // SetSubLevel then refreshes the preview with both in place.
  view->SetFileName(QString::fromStdString(options->SourceFile));
  view->SetValueNode(options->DataItem());
  view->SetSubLevel(options->Sublevel());
}

}  // namespace lumbrix::ui

/*
 * Picks the per-file outputer for a many-files run from what the bound package found. With a grid
 * it builds a grid outputer fed the grid package's table and columns; otherwise it builds a
 * progress outputer fed the batch bar and labels. The controller owns the outputer and the
 * executor is handed only its raw pointer, so the outputer lives as long as the controller does.
 */
#include "ui/pages/NItemConvertSessionExecuteController.h"

#include "session/ConvertSessionExecutor.h"
#include "ui/pages/GridBatchOutputer.h"
#include "ui/pages/NItemConvertExecuteUIPackage.h"
#include "ui/pages/ProgressBatchOutputer.h"

namespace lumbrix::ui {

TNItemConvertSessionExecuteController::TNItemConvertSessionExecuteController() = default;
TNItemConvertSessionExecuteController::~TNItemConvertSessionExecuteController() = default;

void TNItemConvertSessionExecuteController::InitView() {
  auto& package = *PackageCast<TNItemConvertExecuteUIPackage>(FUIPackage);
  if (package.UsesGrid()) {
    auto outputer = std::make_unique<TGridBatchOutputer>();
    TGridBatchOutputUIPackage& grid = package.GridOutput();
    outputer->Attach(grid.grdTables, grid.Columns);
    FBatchOutputer = std::move(outputer);
  } else {
    auto outputer = std::make_unique<TProgressBatchOutputer>();
    TProgressBatchOutputUIPackage& progress = package.ProgressOutput();
    outputer->Attach(progress.pbBatch, progress.lblBatchMessage, progress.lblBatchPercent,
                     progress.lblBatchNotify);
    FBatchOutputer = std::move(outputer);
  }
  Executor().SetBatchOutputer(FBatchOutputer.get());
  AttachOutputer(package);
}

}  // namespace lumbrix::ui

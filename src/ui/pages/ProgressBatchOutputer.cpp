/*
 * Drives a file-counting progress monitor from the batch callbacks. StartBatch resets the counters
 * and the start tick, and SetItemCount sets the bar's maximum. Each item then reports its source,
 * destination, rows and status, and EndBatch writes the total-rows line. The bar moves only while
 * the current item has both a source and a destination name.
 */
#include "ui/pages/ProgressBatchOutputer.h"

#include "base/TickClock.h"

namespace lumbrix::ui {

TProgressBatchOutputer::TProgressBatchOutputer() {
  FMonitor.SetUnitText("files");
}

void TProgressBatchOutputer::Attach(QProgressBar* progressBar, QLabel* messageLabel,
                                    QLabel* percentLabel, QLabel* noticeLabel) {
  FMonitor.Attach(progressBar, messageLabel, percentLabel, noticeLabel);
  FMonitor.SetUnitText("files");
  FMonitor.SetStep(1);
}

void TProgressBatchOutputer::StartBatch() {
  FMonitor.Reset();
  FMonitor.StartTick = GetTickMs();
  FSourceName.clear();
  FDestName.clear();
  FFinishedCount = 0;
  FItemCount = 0;
  FRowCount = 0;
}

void TProgressBatchOutputer::SetItemCount(int count) {
  FMonitor.SetMax(count);
  FItemCount = count;
}

void TProgressBatchOutputer::SetItemSource(std::string_view name) {
  FSourceName = name;
  // A new item clears the previous destination, so the bar waits for this item's SetItemDest.
  FDestName.clear();
  FRowCount = 0;
}

void TProgressBatchOutputer::SetItemStatus(std::string_view status) {
  // Only a status other than "Failed" counts a file as finished, so a failed file does not advance
  // the bar.
  if (status != "Failed")
    ++FFinishedCount;
  UpdatePosition();
}

void TProgressBatchOutputer::SetItemRows(std::int64_t count) {
  FRowCount = count;
  UpdatePosition();
}

void TProgressBatchOutputer::SetItemDest(std::string_view name) {
  FDestName = name;
  UpdatePosition();
}

void TProgressBatchOutputer::UpdatePosition() {
  if (!FSourceName.empty() && !FDestName.empty())
    FMonitor.SetPosition(FFinishedCount);
}

void TProgressBatchOutputer::EndBatch(std::int64_t totalRows) {
  FMonitor.SetStatusText("Total Records: " + std::to_string(totalRows));
}

}  // namespace lumbrix::ui

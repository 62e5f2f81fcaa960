#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/BatchOutputer.h"
#include "ui/pages/GUIProgressMonitor.h"

class QLabel;
class QProgressBar;

namespace lumbrix::ui {

// Follows the files of a folder run on a second progress display that counts files. The
// controls are not owned.
class TProgressBatchOutputer : public TBatchOutputer {
 public:
  TProgressBatchOutputer();

  // The bar moves at every finished file (step 1).
  void Attach(QProgressBar* progressBar, QLabel* messageLabel, QLabel* percentLabel,
              QLabel* noticeLabel);

  void SetItemSource(std::string_view name) override;
  void SetItemStatus(std::string_view status) override;
  void SetItemRows(std::int64_t count) override;
  void SetItemDest(std::string_view name) override;
  void StartBatch() override;
  void SetItemCount(int count) override;
  void EndBatch(std::int64_t totalRows) override;

  TGUIProgressMonitor& Monitor() { return FMonitor; }
  int FinishedCount() const { return FFinishedCount; }

 private:
  void UpdatePosition();

  TGUIProgressMonitor FMonitor;
  std::string FSourceName;
  std::string FDestName;
  int FFinishedCount = 0;
  int FItemCount = 0;
  std::int64_t FRowCount = 0;
};

}  // namespace lumbrix::ui

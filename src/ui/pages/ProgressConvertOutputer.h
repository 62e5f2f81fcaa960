#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "session/Outputer.h"
#include "ui/pages/GUIProgressMonitor.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace lumbrix::ui {

// The outputer of an interactive run: every line goes to the run page's output memo (and to
// the log file when one is set), the converter's progress to the page's bar and labels. The
// controls are not owned; they must outlive the outputer's use.
class TProgressConvertOutputer : public TConvertOutputer {
 public:
  void Attach(QProgressBar* progressBar, QLabel* messageLabel, QPlainTextEdit* outputMemo,
              QLabel* percentLabel, QLabel* noticeLabel);

  void Output(std::string_view text) override;
  // Empties the memo and resets the display.
  void Clear() override;

  TGUIProgressMonitor& Monitor() { return FMonitor; }

  // Told after each item's closing lines, while the item's bad-row file is still known.
  std::function<void()> OnItemEnded;

  // How many rows the display waits between two updates: every row for small runs, a
  // hundredth of the run up to 10,000 rows, then every 100 rows.
  static int StepFor(std::int64_t totalRows);
  // The line that ends an item, for example "3 records,    Elapsed: 00:00:01.    From ...,
  // To ....    2 rows can not convert.".
  static std::string EndSummary(const TConvertStatus& status, double elapsedMs);
  // The notice after an item: the error hint and the status message, or empty text.
  static std::string EndNotice(const TConvertStatus& status);

 protected:
  void DoError(TConvertStatus& status) override;
  void DoMessage(TConvertStatus& status) override;
  void DoStart(TConvertStatus& status) override;
  void DoEnd(TConvertStatus& status) override;
  void DoProgress(TConvertStatus& status) override;

 private:
  TGUIProgressMonitor FMonitor;
  QPlainTextEdit* FOutputMemo = nullptr;
};

}  // namespace lumbrix::ui

/*
 * Turns converter events into page updates. DoStart sets the monitor's start tick, maximum and
 * update step, and DoProgress moves the bar to the converted row count. DoError writes the error
 * text, and DoEnd finishes the bar, writes the summary line, sets the notice and then calls
 * OnItemEnded. Output sends each line to the memo, when one is attached, and to the base outputer.
 */
#include "ui/pages/ProgressConvertOutputer.h"

#include <QPlainTextEdit>

#include "base/StrUtils.h"
#include "base/TickClock.h"

namespace lumbrix::ui {

void TProgressConvertOutputer::Attach(QProgressBar* progressBar, QLabel* messageLabel,
                                      QPlainTextEdit* outputMemo, QLabel* percentLabel,
                                      QLabel* noticeLabel) {
  FOutputMemo = outputMemo;
  FMonitor.Attach(progressBar, messageLabel, percentLabel, noticeLabel);
}

void TProgressConvertOutputer::Output(std::string_view text) {
  if (FOutputMemo) {
    // Error texts carry CR LF between their lines; the memo breaks at LF alone.
    const std::string line = ReplaceAll(std::string(text), "\r\n", "\n");
    FOutputMemo->appendPlainText(QString::fromStdString(line));
  }
  // The base outputer gets the text unchanged, CR LF included.
  TConvertOutputer::Output(text);
}

void TProgressConvertOutputer::Clear() {
  if (FOutputMemo)
    FOutputMemo->clear();
  FMonitor.Reset();
}

int TProgressConvertOutputer::StepFor(std::int64_t totalRows) {
  // A run whose length is unknown may be long: it moves like a long one.
  if (totalRows < 0)
    return 100;
  if (totalRows < 100)
    return 1;
  // Rounds up: 150 rows give (150 + 99) / 100 = 2, and 10,000 rows give 100, so the step is never
  // below 1 here.
  if (totalRows <= 10000)
    return static_cast<int>((totalRows + 99) / 100);
  return 100;
}

std::string TProgressConvertOutputer::EndSummary(const TConvertStatus& status, double elapsedMs) {
  std::string summary = std::to_string(status.ConvertedRows) + " records" +
                        ",    Elapsed: " + FormatElapsedText(elapsedMs);
  if (!status.SourceText.empty() && !status.DestText.empty())
    summary += ".    " + status.SourceText + ",    " + status.DestText;
  // The ".    " separator is always appended, so a line without errors ends in trailing spaces.
  summary += ".    ";
  if (status.ErrorCount > 0)
    summary += std::to_string(status.ErrorCount) + " rows can not convert.";
  return summary;
}

std::string TProgressConvertOutputer::EndNotice(const TConvertStatus& status) {
  std::string notice;
  if (!status.LastError.empty())
    notice = "Error, please see log.    ";
  return notice + status.StatusMessage;
}

void TProgressConvertOutputer::DoError(TConvertStatus& status) {
  Output(status.LastError);
}

// Status messages are ignored here; the status message reaches the page only through the end
// notice.
void TProgressConvertOutputer::DoMessage(TConvertStatus& /*status*/) {}

void TProgressConvertOutputer::DoStart(TConvertStatus& status) {
  FMonitor.StartTick = GetTickMs();
  FMonitor.SetMax(status.TotalRows);
  FMonitor.SetStep(StepFor(status.TotalRows));
  FMonitor.SetPosition(0);
}

void TProgressConvertOutputer::DoProgress(TConvertStatus& status) {
  FMonitor.SetPosition(status.ConvertedRows);
}

void TProgressConvertOutputer::DoEnd(TConvertStatus& status) {
  FMonitor.SetMax(status.TotalRows);
  FMonitor.SetFinished(status.ConvertedRows);
  const std::string summary = EndSummary(status, status.GetElapsed());
  FMonitor.SetSummaryText(summary);
  Output(summary);
  const std::string notice = EndNotice(status);
  // An empty notice leaves the status line as it was.
  if (!notice.empty())
    FMonitor.SetStatusText(notice);
  if (OnItemEnded)
    OnItemEnded();
}

}  // namespace lumbrix::ui

#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/ProgressMonitor.h"

class QLabel;
class QProgressBar;

namespace lumbrix::ui {

// The run page's progress display: a bar, the message line (counts, elapsed and remaining
// time), the percentage and the blue notice line. The controls are not owned and must
// outlive the monitor's use; an unattached monitor shows nothing.
//
// Painting is left to the event loop (the run pumps it every few tens of milliseconds), so
// a fast run does not spend its time drawing every step.
class TGUIProgressMonitor : public TProgressMonitor {
 public:
  void Attach(QProgressBar* progressBar, QLabel* messageLabel, QLabel* percentLabel,
              QLabel* noticeLabel);
  // An extra line for the throughput ("12,345 records/s"); optional.
  void AttachRateLabel(QLabel* rateLabel) { FRateLabel = rateLabel; }

  void SetMax(std::int64_t max) override;
  void SetPosition(std::int64_t position) override;
  void SetFinished(std::int64_t position) override;
  void Reset() override;
  void SetStatusText(std::string_view text) override;
  void SetSummaryText(std::string_view text) override;
  void AppendSummary(std::string_view text);

  // "records" until told otherwise ("files" for the batch monitor).
  void SetUnitText(std::string unit) { FUnitText = std::move(unit); }
  const std::string& UnitText() const { return FUnitText; }
  std::int64_t Total() const { return FTotal; }
  bool OpenEnded() const { return FOpenEnded; }

  // The texts the display shows, apart from the controls so they can be checked alone.
  // "%.0f %%" of position against total.
  static QString PercentText(std::int64_t position, std::int64_t total);
  // Milliseconds still to go at the pace so far; 0 while nothing is known.
  static double RemainingMs(std::int64_t position, std::int64_t total, double elapsedMs);
  // "N unit / total unit    Elapsed: hh:mm:ss    Remaining: hh:mm:ss".
  static std::string SummaryText(std::int64_t position, std::int64_t total, const std::string& unit,
                                 double elapsedMs);
  // "12,345 records/s"; empty while less than minElapsedMs has passed, since early in a run
  // the figure says more about the clock than about the run.
  static QString RateText(std::int64_t position, const std::string& unit, double elapsedMs,
                          double minElapsedMs = 100);

 private:
  void MoveBar(std::int64_t position);
  void ShowRate(std::int64_t position, double minElapsedMs);

  QProgressBar* FProgressBar = nullptr;
  QLabel* FMessageLabel = nullptr;
  QLabel* FPercentLabel = nullptr;
  QLabel* FNoticeLabel = nullptr;
  QLabel* FRateLabel = nullptr;
  std::string FUnitText = "records";
  std::int64_t FTotal = 0;
  bool FOpenEnded = false;
};

}  // namespace lumbrix::ui

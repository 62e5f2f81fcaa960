/*
 * Shows a run's progress on a bar and labels, any of which may be null. Attach binds the widgets
 * and clears them, and SetMax fixes the total or, with -1, makes the run open-ended. SetPosition
 * refreshes the bar, percent, summary and rate on each Step() boundary, and SetFinished settles
 * the bar and shows the whole run's rate. The static text helpers work from their arguments alone,
 * with elapsed time measured from StartTick.
 */
#include "ui/pages/GUIProgressMonitor.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "base/TickClock.h"
#include "session/Outputer.h"

namespace lumbrix::ui {

namespace {

// The bar counts in int; runs beyond two thousand million rows stay at its end.
int BarValue(std::int64_t value) {
  // Negative counts show as 0.
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, INT_MAX));
}

void ShowText(QLabel* label, const QString& text, bool withHint) {
  if (!label)
    return;
  label->setText(text);
  if (withHint)
    label->setToolTip(text);
}

}  // namespace

void TGUIProgressMonitor::Attach(QProgressBar* progressBar, QLabel* messageLabel,
                                 QLabel* percentLabel, QLabel* noticeLabel) {
  FProgressBar = progressBar;
  FMessageLabel = messageLabel;
  FPercentLabel = percentLabel;
  FNoticeLabel = noticeLabel;
  if (FNoticeLabel) {
    QPalette palette = FNoticeLabel->palette();
    // The notice label's text is drawn in blue.
    palette.setColor(QPalette::WindowText, Qt::blue);
    FNoticeLabel->setPalette(palette);
  }
  FUnitText = "records";
  // Reset also empties the tooltips of the message and notice labels.
  Reset();
}

void TGUIProgressMonitor::SetMax(std::int64_t max) {
  // -1 is the only open-ended marker. It is also kept in FTotal, where a total of 0 or less hides
  // the percent and makes the summary read "> position".
  FOpenEnded = max == -1;
  if (FProgressBar)
    FProgressBar->setMaximum(FOpenEnded ? 0 : BarValue(max));
  FTotal = max;
}

void TGUIProgressMonitor::MoveBar(std::int64_t position) {
  if (!FProgressBar)
    return;
  // An open-ended bar keeps its end just ahead of the count, so it never shows "done" and
  // never turns into the busy indicator that a maximum of 0 means.
  if (FOpenEnded)
    FProgressBar->setMaximum(BarValue(position + 1));
  // The clamp keeps the value between 0 and the bar's maximum, so a count above a fixed total
  // stays at the end.
  FProgressBar->setValue(std::clamp(BarValue(position), 0, FProgressBar->maximum()));
}

QString TGUIProgressMonitor::PercentText(std::int64_t position, std::int64_t total) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f %%",
                static_cast<double>(position) * 100.0 / static_cast<double>(total));
  return QString::fromLatin1(buffer);
}

double TGUIProgressMonitor::RemainingMs(std::int64_t position, std::int64_t total,
                                        double elapsedMs) {
  // An open-ended run has no end to estimate, and a count past the total has none left.
  if (position <= 0 || total <= 0 || position >= total)
    return 0;
  const double done = static_cast<double>(position) / static_cast<double>(total);
  // This assumes a steady rate: 250 of 1000 done after 2000 ms gives 2000 / 0.25 - 2000 = 6000 ms
  // left.
  return elapsedMs / done - elapsedMs;
}

std::string TGUIProgressMonitor::SummaryText(std::int64_t position, std::int64_t total,
                                             const std::string& unit, double elapsedMs) {
  // Without a total, the far side reads "> position", as in "1200 records / > 1200 records".
  const std::string totalText =
      total <= 0 ? "> " + std::to_string(position) : std::to_string(total);
  return std::to_string(position) + " " + unit + " / " + totalText + " " + unit +
         "    Elapsed: " + FormatElapsedText(elapsedMs) +
         "    Remaining: " + FormatElapsedText(RemainingMs(position, total, elapsedMs));
}

QString TGUIProgressMonitor::RateText(std::int64_t position, const std::string& unit,
                                      double elapsedMs, double minElapsedMs) {
  // Nothing is shown before minElapsedMs has passed or before any row has been counted.
  if (elapsedMs <= 0 || elapsedMs < minElapsedMs || position <= 0)
    return {};
  // 5000 rows in 2500 ms round to 2000, shown as "2,000 records/s" with English digit grouping.
  const auto perSecond = static_cast<qlonglong>(std::llround(position * 1000.0 / elapsedMs));
  return QLocale(QLocale::English).toString(perSecond) + " " + QString::fromStdString(unit) + "/s";
}

void TGUIProgressMonitor::ShowRate(std::int64_t position, double minElapsedMs) {
  if (FRateLabel)
    FRateLabel->setText(RateText(position, FUnitText, GetTickMs() - StartTick, minElapsedMs));
}

void TGUIProgressMonitor::SetPosition(std::int64_t position) {
  // Positions off the Step() grid return at once: with a step of 1000, a position of 1500 changes
  // nothing.
  if (position % Step() != 0)
    return;
  MoveBar(position);
  if (FTotal > 0 && FPercentLabel)
    FPercentLabel->setText(PercentText(position, FTotal));
  const double elapsed = GetTickMs() - StartTick;
  SetSummaryText(SummaryText(position, FTotal, FUnitText, elapsed));
  // The rate waits for 100 ms, so no figure taken over a tiny interval is shown.
  ShowRate(position, 100);
}

void TGUIProgressMonitor::SetFinished(std::int64_t position) {
  MoveBar(position);
  // Setting the maximum to the final count fills an open-ended bar.
  if (FOpenEnded && FProgressBar)
    FProgressBar->setMaximum(BarValue(position));
  if (FTotal > 0 && FPercentLabel)
    FPercentLabel->setText(PercentText(position, FTotal));
  // The whole run's figure is worth showing however short the run was.
  ShowRate(position, 0);
}

void TGUIProgressMonitor::Reset() {
  if (FProgressBar)
    FProgressBar->setValue(0);
  ShowText(FMessageLabel, {}, true);
  ShowText(FPercentLabel, {}, false);
  ShowText(FNoticeLabel, {}, true);
  ShowText(FRateLabel, {}, false);
}

void TGUIProgressMonitor::SetStatusText(std::string_view text) {
  ShowText(FNoticeLabel, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), true);
}

void TGUIProgressMonitor::SetSummaryText(std::string_view text) {
  ShowText(FMessageLabel, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
           true);
}

void TGUIProgressMonitor::AppendSummary(std::string_view text) {
  // The new text is appended after four spaces to whatever the label shows now.
  const std::string current = FMessageLabel ? FMessageLabel->text().toStdString() : std::string();
  SetSummaryText(current + "    " + std::string(text));
}

}  // namespace lumbrix::ui

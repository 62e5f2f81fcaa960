#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "session/Outputer.h"

namespace lumbrix {

// A live view of a command-line run for a person at a terminal: one line per item that is
// rewritten in place while rows go by, then the run's own lines (failures and summary).
// Nothing of it reaches the log file.
class TRunProgressDisplay {
 public:
  // The stream is not owned.
  explicit TRunProgressDisplay(std::FILE* out) : FOut(out) {}

  // True when standard error is a terminal (and so worth a display).
  static bool StderrIsTerminal();

  // "1,234 rows  5,678 rows/s  42%  00:00:03": the percent only when the total is known.
  static std::string ProgressText(std::int64_t rows, std::int64_t totalRows, double elapsedMs);

  void ItemStarted(const TConvertStatus& status);
  // Redraws at most every kRedrawIntervalMs.
  void ItemProgress(const TConvertStatus& status);
  void ItemEnded(const TConvertStatus& status);
  // A run line: it ends any progress line first.
  void Line(std::string_view text);

  static constexpr double kRedrawIntervalMs = 100;

 private:
  void Draw(const TConvertStatus& status);
  void EndProgressLine();

  std::FILE* FOut;
  bool FLineOpen = false;
  double FLastDraw = 0;
};

// The log outputer of a command-line run that also feeds a progress display (not owned).
// Row error texts go to the log file only.
class TProgressLogConvertOutputer : public TLogConvertOutputer {
 public:
  explicit TProgressLogConvertOutputer(TRunProgressDisplay& display) : FDisplay(display) {}

  void Output(std::string_view text) override;

 protected:
  void DoError(TConvertStatus& status) override;
  void DoStart(TConvertStatus& status) override;
  void DoEnd(TConvertStatus& status) override;
  void DoProgress(TConvertStatus& status) override;

 private:
  TRunProgressDisplay& FDisplay;
  bool FQuiet = false;
};

}  // namespace lumbrix

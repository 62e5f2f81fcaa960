#pragma once

#include <cstdint>
#include <string_view>

namespace lumbrix {

// What a long operation tells a progress display: a bar (maximum, position, finished) and
// two texts. The core only calls it; the window implements it.
class TProgressMonitor {
 public:
  TProgressMonitor() = default;
  virtual ~TProgressMonitor() = default;
  TProgressMonitor(const TProgressMonitor&) = delete;
  TProgressMonitor& operator=(const TProgressMonitor&) = delete;

  virtual void SetMax(std::int64_t max) = 0;
  virtual void SetPosition(std::int64_t position) = 0;
  virtual void SetFinished(std::int64_t position) = 0;
  virtual void Reset() = 0;
  virtual void SetStatusText(std::string_view text) = 0;
  virtual void SetSummaryText(std::string_view text) = 0;

  // How many units the position must move before a display repaints; at least 1.
  void SetStep(int step) { FStep = step < 1 ? 1 : step; }
  int Step() const { return FStep; }

  double StartTick = 0;  // milliseconds of GetTickMs

 private:
  int FStep = 1;
};

// Shows nothing; for callers that need a monitor where nothing is displayed.
class TMockProgressMonitor : public TProgressMonitor {
 public:
  void SetMax(std::int64_t) override {}
  void SetPosition(std::int64_t) override {}
  void SetFinished(std::int64_t) override {}
  void Reset() override {}
  void SetStatusText(std::string_view) override {}
  void SetSummaryText(std::string_view) override {}
};

}  // namespace lumbrix

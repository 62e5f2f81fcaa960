#pragma once

#include <QPointer>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "base/ProgressMonitor.h"

class QLabel;
class QObject;
class QProgressBar;

namespace lumbrix::ui {

// The byte counter of the web-address page. The downloader calls it on its worker thread
// (and "Stop" on the window's); every call is queued and shown on the window's thread, in
// the order the calls came, on a progress bar, a percentage label, a message label and a
// notice label. Positions that pile up while the window is busy are shown once, at their
// latest value.
//
// The controls and the context are not owned. The context is the window whose thread shows
// the changes; the monitor must go before it, and no thread may call the monitor after that.
class TDownloadProgressMonitor : public TProgressMonitor {
 public:
  TDownloadProgressMonitor(QObject* context, QProgressBar* bar, QLabel* message, QLabel* percent,
                           QLabel* notice);

  // "bytes" on the web-address page.
  void SetUnitText(const QString& unit) { FUnit = unit; }

  void SetMax(std::int64_t max) override;
  void SetPosition(std::int64_t position) override;
  void SetFinished(std::int64_t position) override;
  void Reset() override;
  void SetStatusText(std::string_view text) override;
  void SetSummaryText(std::string_view text) override;

  // Runs `action` on the window's thread once every change asked for before it is shown.
  void Post(std::function<void()> action);
  // Shows what is queued now; window thread only.
  void Drain();

  // Of the display, on the window's thread.
  std::int64_t Position() const { return FPosition; }
  std::int64_t Maximum() const { return FMax; }
  bool IsComplete() const { return FMax > 0 && FPosition >= FMax; }

 private:
  struct TChange {
    bool IsPosition = false;
    std::int64_t Position = 0;
    double StartTick = 0;  // as the caller's thread saw it
    std::function<void()> Action;
  };

  void Queue(TChange change);
  void ShowPosition(std::int64_t position, double startTick);
  void ShowBar();

  QPointer<QObject> FContext;
  QProgressBar* FBar;
  QLabel* FMessage;
  QLabel* FPercent;
  QLabel* FNotice;
  QString FUnit = "records";

  std::mutex FMutex;
  std::deque<TChange> FQueue;
  bool FDrainPosted = false;

  // Window thread only.
  std::int64_t FMax = 100;
  std::int64_t FPosition = 0;
};

}  // namespace lumbrix::ui

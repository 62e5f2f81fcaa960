/*
 * Calls from any thread become changes in a mutex-guarded deque, and Drain later applies them on
 * the context's thread. The first change after a drain posts one queued call to Drain, and later
 * changes wait for that same call. Each setter except SetPosition wraps its widget work in a Post
 * lambda, so the labels, the bar, FMax and FPosition are touched only on the window's thread.
 * Drain empties the whole queue under the lock and applies the changes outside it.
 */
#include "ui/pages/DownloadProgressMonitor.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>

#include <climits>

#include "base/TickClock.h"
#include "session/Outputer.h"

namespace lumbrix::ui {

TDownloadProgressMonitor::TDownloadProgressMonitor(QObject* context, QProgressBar* bar,
                                                   QLabel* message, QLabel* percent, QLabel* notice)
    : FContext(context), FBar(bar), FMessage(message), FPercent(percent), FNotice(notice) {
  FNotice->setStyleSheet("color: blue;");
  FBar->setRange(0, 100);
  FBar->setValue(0);
}

void TDownloadProgressMonitor::Queue(TChange change) {
  bool post = false;
  {
    std::lock_guard lock(FMutex);
    // Only a position at the back is overwritten, so a position never moves past an action queued
    // before it; with [pos 10, action A] queued, pos 20 is appended rather than merged into pos
    // 10.
    if (change.IsPosition && !FQueue.empty() && FQueue.back().IsPosition)
      FQueue.back() = std::move(change);
    else
      FQueue.push_back(std::move(change));
    // FDrainPosted is cleared inside Drain under the same lock, so a change that arrives after the
    // swap posts a fresh Drain instead of waiting for none.
    post = !FDrainPosted;
    FDrainPosted = true;
  }
  // FContext is a QPointer, so once the window is destroyed it reads null and nothing more is
  // posted.
  if (post && FContext)
    QMetaObject::invokeMethod(
        FContext, [this] { Drain(); }, Qt::QueuedConnection);
}

void TDownloadProgressMonitor::Drain() {
  std::deque<TChange> changes;
  {
    std::lock_guard lock(FMutex);
    // Actions run after the lock is released, so an action that calls Post just queues for the
    // next Drain instead of locking the mutex twice.
    changes.swap(FQueue);
    FDrainPosted = false;
  }
  for (TChange& change : changes) {
    if (change.IsPosition)
      ShowPosition(change.Position, change.StartTick);
    else if (change.Action)
      change.Action();
  }
}

void TDownloadProgressMonitor::Post(std::function<void()> action) {
  Queue({false, 0, 0, std::move(action)});
}

void TDownloadProgressMonitor::ShowBar() {
  // The bar counts in int; large files are shown in coarser units.
  std::int64_t scale = 1;
  // With FMax = 5368709120 (5 GiB), which exceeds INT_MAX, the scale becomes 1024 and the maximum
  // becomes 5242880; an FMax of 0 sets a 0..0 range.
  while (FMax / scale > INT_MAX)
    scale *= 1024;
  FBar->setMaximum(static_cast<int>(FMax / scale));
  // The position is clamped to 0..FMax before scaling, so the bar never runs past its end.
  FBar->setValue(static_cast<int>(std::clamp<std::int64_t>(FPosition, 0, FMax) / scale));
}

void TDownloadProgressMonitor::ShowPosition(std::int64_t position, double startTick) {
  FPosition = position;
  ShowBar();
  if (FMax > 0)
    FPercent->setText(QString::asprintf("%.0f %%", double(position) * 100.0 / double(FMax)));
  const double elapsed = GetTickMs() - startTick;
  // This projects the elapsed time over the fraction done: 10 s at 25% gives 40 - 10 = 30 s
  // remaining. With no position or no maximum it shows 0.
  const double remaining =
      position > 0 && FMax > 0 ? elapsed / (double(position) / double(FMax)) - elapsed : 0.0;
  // When the maximum is unknown, the total reads "> position" instead of a number.
  const QString total = FMax > 0 ? QString::number(FMax) : "> " + QString::number(position);
  const QString text = QString("%1 %2 / %3 %2    Elapsed: %4    Remaining: %5")
                           .arg(position)
                           .arg(FUnit, total, QString::fromStdString(FormatElapsedText(elapsed)),
                                QString::fromStdString(FormatElapsedText(remaining)));
  FMessage->setText(text);
  FMessage->setToolTip(text);
}

void TDownloadProgressMonitor::SetMax(std::int64_t max) {
  Post([this, max] {
    // A negative maximum is stored as 0, which the display treats as an unknown total.
    FMax = max > 0 ? max : 0;
    ShowBar();
  });
}

void TDownloadProgressMonitor::SetPosition(std::int64_t position) {
  // The StartTick is read on the calling thread when the call is made, so the elapsed time counts
  // from the caller's start, not from when the window draws it.
  Queue({true, position, StartTick, {}});
}

void TDownloadProgressMonitor::SetFinished(std::int64_t position) {
  // A posted action, so it is never merged with pending positions. It updates the bar and
  // percentage but leaves the message text as the last position set it.
  Post([this, position] {
    FPosition = position;
    ShowBar();
    if (FMax > 0)
      FPercent->setText(QString::asprintf("%.0f %%", double(position) * 100.0 / double(FMax)));
  });
}

void TDownloadProgressMonitor::Reset() {
  Post([this] {
    FPosition = 0;
    ShowBar();
    FMessage->clear();
    FPercent->clear();
    FNotice->clear();
  });
}

void TDownloadProgressMonitor::SetStatusText(std::string_view text) {
  Post([this, text = QString::fromUtf8(text.data(), qsizetype(text.size()))] {
    FNotice->setText(text);
    FNotice->setToolTip(text);
  });
}

void TDownloadProgressMonitor::SetSummaryText(std::string_view text) {
  Post([this, text = QString::fromUtf8(text.data(), qsizetype(text.size()))] {
    FMessage->setText(text);
    FMessage->setToolTip(text);
  });
}

}  // namespace lumbrix::ui

#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace lumbrix::test {

// Plays the user in front of the modal windows a call opens: each step runs once on the
// next modal window that appears (a message box, a dialog), in order. Steps left over when
// the driver goes away did not run; Remaining() tells how many.
class TModalDriver {
 public:
  using TStep = std::function<void(QWidget* modal)>;

  explicit TModalDriver(std::vector<TStep> steps) : FSteps(std::move(steps)) {
    FPoll.setInterval(5);
    QObject::connect(&FPoll, &QTimer::timeout, [this] { Act(); });
    FPoll.start();
  }

  std::size_t Remaining() const { return FSteps.size() - FNext; }

 private:
  void Act() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == FLast || FNext >= FSteps.size())
      return;
    FLast = modal;
    // A step that opens the next modal window runs inside it; the poll goes on there.
    FSteps[FNext++](modal);
    FLast = nullptr;
  }

  std::vector<TStep> FSteps;
  std::size_t FNext = 0;
  QWidget* FLast = nullptr;
  QTimer FPoll;
};

}  // namespace lumbrix::test

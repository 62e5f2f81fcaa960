#include "ui/pages/BackgroundJob.h"

#include <exception>
#include <utility>

namespace lumbrix::ui {

TBackgroundJob::TBackgroundJob(TWork work, const QPersistentModelIndex& node, TFailed failed,
                               QObject* parent)
    : QObject(parent), FNode(node), FFailed(std::move(failed)) {
  FThread = std::thread([this, work = std::move(work)] { Work(work); });
}

TBackgroundJob::~TBackgroundJob() {
  FCancel = true;
  if (FThread.joinable()) {
    FThread.join();
  }
}

void TBackgroundJob::Release() {
  // The handler may run an event loop (a message) in which the parent deletes its jobs or
  // itself: this one is no longer the parent's to delete.
  setParent(nullptr);
  deleteLater();
}

void TBackgroundJob::Work(const TWork& work) {
  // Posted to this object: if it is deleted first, the result goes with it.
  try {
    TFinish finish = work(FCancel);
    QMetaObject::invokeMethod(
        this,
        [this, finish = std::move(finish)] {
          Release();
          finish(*this);
        },
        Qt::QueuedConnection);
  } catch (const std::exception& error) {
    if (FCancel) {
      return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, message = QString::fromUtf8(error.what())] {
          Release();
          FFailed(*this, message);
        },
        Qt::QueuedConnection);
  }
}

}  // namespace lumbrix::ui

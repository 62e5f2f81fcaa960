/*
 * Starts the listing on its own thread in the constructor. Work runs it there and posts the
 * listing or the error's message back to this object as a queued call, so FDone runs on the
 * window's thread. The destructor sets FCancel and joins, so a call still queued goes away with
 * the object.
 */
#include "ui/pages/BackgroundListing.h"

#include <exception>
#include <memory>
#include <utility>

namespace lumbrix::ui {

TBackgroundListing::TBackgroundListing(TCompleteListing listing, const QPersistentModelIndex& node,
                                       TDone done, QObject* parent)
    : QObject(parent), FNode(node), FDone(std::move(done)) {
  FThread = std::thread([this, listing = std::move(listing)] { Work(listing); });
}

TBackgroundListing::~TBackgroundListing() {
  FCancel = true;
  if (FThread.joinable()) {
    FThread.join();
  }
}

void TBackgroundListing::Work(const TCompleteListing& listing) {
  // Posted to this object: if it is deleted first, the result goes with it.
  try {
    // Held by a shared pointer so the posted lambda keeps the listing alive until FDone has run;
    // FDone gets a raw pointer that is valid only during that call.
    auto result = std::make_shared<TJsonNodeListing>(listing(FCancel));
    QMetaObject::invokeMethod(
        this, [this, result] { FDone(*this, result.get(), QString()); }, Qt::QueuedConnection);
  } catch (const std::exception& error) {
    if (FCancel) {
      return;
    }
    QMetaObject::invokeMethod(
        this, [this, message = QString::fromUtf8(error.what())] { FDone(*this, nullptr, message); },
        Qt::QueuedConnection);
  }
}

}  // namespace lumbrix::ui

#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

#include "ui/pages/JsonNodeSource.h"

namespace lumbrix::ui {

// Runs one complete listing of a tree node on a worker thread and hands its result (or its
// error) to the window's thread, through the window's event loop. Deleting the object
// cancels the listing and waits for the thread, which stops within one read buffer; a result
// not yet handed over is dropped with the object.
class TBackgroundListing : public QObject {
  Q_OBJECT

 public:
  // Window thread: called with the listing, or with null and the error's message.
  using TDone =
      std::function<void(TBackgroundListing& job, TJsonNodeListing* listing, const QString& error)>;

  TBackgroundListing(TCompleteListing listing, const QPersistentModelIndex& node, TDone done,
                     QObject* parent);
  ~TBackgroundListing() override;
  TBackgroundListing(const TBackgroundListing&) = delete;
  TBackgroundListing& operator=(const TBackgroundListing&) = delete;

  // The node listed; invalid once the tree let go of it.
  const QPersistentModelIndex& Node() const { return FNode; }

 private:
  void Work(const TCompleteListing& listing);

  QPersistentModelIndex FNode;
  TDone FDone;
  std::atomic<bool> FCancel = false;
  std::thread FThread;
};

}  // namespace lumbrix::ui

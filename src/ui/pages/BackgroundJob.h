#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

namespace lumbrix::ui {

// Runs one piece of reading on a worker thread (completing a tree node's listing, counting
// an array) and hands its result to the window's thread through the event loop. Deleting
// the object cancels the work and waits for the thread, which stops within one read buffer;
// a result not yet handed over is dropped with the object. The object deletes itself once it
// has handed over.
class TBackgroundJob : public QObject {
  Q_OBJECT

 public:
  // Window thread: what to do with the result, given the job (for its node).
  using TFinish = std::function<void(TBackgroundJob& job)>;
  // Worker thread: does the work, watching `cancel`, and returns how to finish it. It must
  // not touch the window's objects; raising ends the job with Failed.
  using TWork = std::function<TFinish(const std::atomic<bool>& cancel)>;
  // Window thread: the work raised this message.
  using TFailed = std::function<void(TBackgroundJob& job, const QString& message)>;

  TBackgroundJob(TWork work, const QPersistentModelIndex& node, TFailed failed, QObject* parent);
  ~TBackgroundJob() override;
  TBackgroundJob(const TBackgroundJob&) = delete;
  TBackgroundJob& operator=(const TBackgroundJob&) = delete;

  // The node the work is for; invalid once the tree let go of it.
  const QPersistentModelIndex& Node() const { return FNode; }

 private:
  void Work(const TWork& work);
  void Release();

  QPersistentModelIndex FNode;
  TFailed FFailed;
  std::atomic<bool> FCancel = false;
  std::thread FThread;
};

}  // namespace lumbrix::ui

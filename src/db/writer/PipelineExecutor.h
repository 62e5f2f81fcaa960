#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "db/access/DBParamArray.h"
#include "db/access/DBTypes.h"
#include "db/writer/WriteExecutor.h"

namespace lumbrix {

// Converts values on the caller's thread as the one-by-one executor does, and sends the
// records on a thread of its own, so that reading and converting the next records overlaps
// the database's work. The converted records go in batches through a queue of bounded length:
// the caller waits when the writing thread is that far behind, so memory stays flat for any
// number of records.
//
// Every outcome reaches the sink on the caller's thread, in the order of the records, and the
// writing thread waits for the verdict on each failed record before it writes the next, so
// that the table, the failures, their messages and the error limit are those of the
// one-by-one executor: the same commits after the same records, the same statement, the same
// record refused. The caller hears of outcomes when it hands over a record and when it
// flushes; a failure that ends the work (the connection lost, a commit refused) is raised
// there, on the caller's thread.
//
// The first records of a work, whose date values a failure logs, are written at once on the
// caller's thread, so that the record index they are converted under is exact.
//
// The connection is used by one thread at a time: the writing thread between the first batch
// and the end of the work (Finish, RollbackUncommitted), the caller's thread otherwise. The
// thread is joined when the work ends and at the latest when the executor goes.
class TPipelineExecutor : public TOneByOneExecutor {
 public:
  // Records per batch handed to the writing thread, and batches the queue holds.
  static constexpr std::size_t kBatchRows = 256;
  static constexpr std::size_t kQueueBatches = 4;

  TPipelineExecutor();
  ~TPipelineExecutor() override;

  void Prepare() override;
  void Finish() override;
  void Execute(int recordIndex) override;
  bool DefersWrites() const override { return FUsePipeline; }
  void Flush() override;
  int UncommittedRecordCount() const override;
  void RollbackUncommitted() override;

 private:
  struct TBatch {
    TDBParamArray Rows;
  };
  // A record the writing thread could not write, waiting for the caller's verdict.
  struct TFailure {
    std::size_t Row = 0;
    EDBError Error{""};
  };
  enum class TVerdict { None, GoOn, Drop };

  void ExecuteNow(int recordIndex);
  void SendOpenBatch();
  void StartWorker();
  void StopWorker();
  // Caller's thread, lock held: passes what the writing thread reported on to the sink.
  void ServiceLocked(std::unique_lock<std::mutex>& lock);
  void ReportFailureLocked(std::unique_lock<std::mutex>& lock);
  void DropRestLocked(std::unique_lock<std::mutex>& lock, std::size_t failedRow);
  void RaiseFatalIfAny();
  std::unique_ptr<TBatch> TakeFreeBatch();

  // Writing thread.
  void WorkerLoop();
  // False when the rest of the batch is to be dropped or the work failed.
  bool WriteBatch(const TBatch& batch);
  bool RowFailed(const TBatch& batch, std::size_t row, const EDBError& error);
  bool CommitWhenDue();
  void SetFatal(std::exception_ptr error);
  void SetFatal(const std::exception& error, bool transactionEnded);
  bool IsFatal(const EDBError& error) const;

  bool FUsePipeline = false;
  // Caller's thread only.
  std::unique_ptr<TBatch> FOpen;
  // Records handed over since the last report to the sink.
  std::size_t FTaken = 0;
  // True while the sink hears of an outcome: a flush asked for from there (a stop request
  // served by a window) would wait for the very verdict being given.
  bool FInSink = false;

  mutable std::mutex FMutex;
  std::condition_variable FWorkReady;
  std::condition_variable FCallerWake;
  // Set by the writing thread when it has something for the caller; read without the lock.
  std::atomic<bool> FNews{false};
  // Guarded by FMutex.
  std::deque<std::unique_ptr<TBatch>> FQueue;
  std::vector<std::unique_ptr<TBatch>> FFree;
  bool FBusy = false;
  bool FStop = false;
  // Records of FTaken, from the first, whose outcome the writing thread knows; the records
  // of the batches it finished since the last report.
  std::size_t FDecided = 0;
  std::size_t FFinishedRows = 0;
  std::optional<TFailure> FFailure;
  TVerdict FVerdict = TVerdict::None;
  std::exception_ptr FFatal;
  // Records written in the work, and since the last commit.
  int FWrittenTotal = 0;
  int FUncommittedWritten = 0;

  std::thread FWorker;
};

}  // namespace lumbrix

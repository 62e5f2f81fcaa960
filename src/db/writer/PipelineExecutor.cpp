#include "db/writer/PipelineExecutor.h"

#include <utility>

#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "db/dictionary/DBHelper.h"
#include "session/WriteOutcomeSink.h"

namespace lumbrix {

namespace {

// Records whose date values a failure logs (see TOneByOneExecutor::Execute).
const int kDateLogRecords = 20;

}  // namespace

TPipelineExecutor::TPipelineExecutor() = default;

TPipelineExecutor::~TPipelineExecutor() {
  StopWorker();
}

void TPipelineExecutor::Prepare() {
  StopWorker();
  TOneByOneExecutor::Prepare();
  // Without a sink nobody would hear of a record's failure: one by one then.
  FUsePipeline = FOutcomeSink && FDBHelper->UsesTransactions() &&
                 FDataSet->Connection()->SupportsParamArrays();
  FOpen.reset();
  FTaken = 0;
  std::lock_guard lock(FMutex);
  FQueue.clear();
  FDecided = 0;
  FFinishedRows = 0;
  FFailure.reset();
  FVerdict = TVerdict::None;
  FFatal = nullptr;
  FWrittenTotal = 0;
  FUncommittedWritten = 0;
  FNews = false;
}

void TPipelineExecutor::Finish() {
  if (FUsePipeline) {
    try {
      Flush();
    } catch (...) {
      StopWorker();
      throw;
    }
    StopWorker();
  }
  TOneByOneExecutor::Finish();
  std::lock_guard lock(FMutex);
  FUncommittedWritten = 0;
}

int TPipelineExecutor::UncommittedRecordCount() const {
  if (!FUsePipeline)
    return TOneByOneExecutor::UncommittedRecordCount();
  std::lock_guard lock(FMutex);
  return FUncommitted + FUncommittedWritten + static_cast<int>(FTaken - FDecided);
}

void TPipelineExecutor::RollbackUncommitted() {
  if (FUsePipeline) {
    StopWorker();
    if (FOpen)
      FOpen->Rows.Clear();
    FTaken = 0;
    std::lock_guard lock(FMutex);
    FDecided = 0;
    FFinishedRows = 0;
    FFailure.reset();
    FFatal = nullptr;
    FUncommittedWritten = 0;
    FNews = false;
  }
  TOneByOneExecutor::RollbackUncommitted();
}

void TPipelineExecutor::Execute(int recordIndex) {
  if (!FUsePipeline) {
    TOneByOneExecutor::Execute(recordIndex);
    return;
  }
  // Only the first records of the work convert their date values for the log, under the
  // index of the records written before them; written at once, that index is exact.
  if (recordIndex <= kDateLogRecords && FTaken == 0) {
    ExecuteNow(recordIndex);
    return;
  }
  FCurrentRecord = recordIndex;
  FDateLog.clear();
  if (!FOpen)
    FOpen = TakeFreeBatch();
  FOpen->Rows.AppendRow(FDataSet->ParamList());
  ++FTaken;
  if (FOpen->Rows.RowCount() >= kBatchRows)
    SendOpenBatch();
  if (FNews.load(std::memory_order_acquire)) {
    std::unique_lock lock(FMutex);
    ServiceLocked(lock);
    if (FFatal) {
      const std::exception_ptr fatal = FFatal;
      lock.unlock();
      std::rethrow_exception(fatal);
    }
  }
}

// On the caller's thread with the writing thread idle (every earlier record is settled).
void TPipelineExecutor::ExecuteNow(int recordIndex) {
  // Counted while it runs: when the work fails with it, it is among the records lost.
  FTaken = 1;
  try {
    TOneByOneExecutor::Execute(recordIndex);
  } catch (const EDBError& e) {
    if (IsFatal(e))
      throw;
    FTaken = 0;
    FOutcomeSink->RecordFailed(0, e);
    FOutcomeSink->RecordsSettled(0);
    return;
  }
  FTaken = 0;
  {
    std::lock_guard lock(FMutex);
    ++FWrittenTotal;
  }
  FOutcomeSink->RecordsSettled(0);
}

std::unique_ptr<TPipelineExecutor::TBatch> TPipelineExecutor::TakeFreeBatch() {
  std::lock_guard lock(FMutex);
  if (FFree.empty())
    return std::make_unique<TBatch>();
  std::unique_ptr<TBatch> batch = std::move(FFree.back());
  FFree.pop_back();
  return batch;
}

void TPipelineExecutor::SendOpenBatch() {
  if (!FOpen || FOpen->Rows.RowCount() == 0)
    return;
  if (!FWorker.joinable())
    StartWorker();
  std::unique_lock lock(FMutex);
  while (FQueue.size() >= kQueueBatches && !FFatal) {
    if (FNews.load(std::memory_order_acquire)) {
      ServiceLocked(lock);
      continue;
    }
    FCallerWake.wait(lock, [this] {
      return FQueue.size() < kQueueBatches || FFatal || FNews.load(std::memory_order_acquire);
    });
  }
  // After a failure that ended the work nothing more is written; a drop above emptied the
  // open batch.
  if (FFatal || !FOpen || FOpen->Rows.RowCount() == 0)
    return;
  FQueue.push_back(std::move(FOpen));
  FWorkReady.notify_all();
}

void TPipelineExecutor::Flush() {
  if (!FUsePipeline || FInSink)
    return;
  SendOpenBatch();
  std::unique_lock lock(FMutex);
  for (;;) {
    if (FNews.load(std::memory_order_acquire)) {
      ServiceLocked(lock);
      continue;
    }
    if (FFatal || (FQueue.empty() && !FBusy))
      break;
    FCallerWake.wait(lock, [this] {
      return FNews.load(std::memory_order_acquire) || FFatal || (FQueue.empty() && !FBusy);
    });
  }
  if (FFatal) {
    const std::exception_ptr fatal = FFatal;
    lock.unlock();
    std::rethrow_exception(fatal);
  }
  FTaken = 0;
  FDecided = 0;
  FFinishedRows = 0;
  lock.unlock();
  FOutcomeSink->RecordsSettled(0);
}

void TPipelineExecutor::ServiceLocked(std::unique_lock<std::mutex>& lock) {
  FNews.store(false, std::memory_order_relaxed);
  if (FFinishedRows > 0) {
    const std::size_t count = FFinishedRows;
    FFinishedRows = 0;
    FTaken -= count;
    FDecided -= count;
    lock.unlock();
    FOutcomeSink->FirstRecordsSettled(count);
    lock.lock();
  }
  if (FFailure)
    ReportFailureLocked(lock);
}

void TPipelineExecutor::ReportFailureLocked(std::unique_lock<std::mutex>& lock) {
  const TFailure failure = std::move(*FFailure);
  FFailure.reset();
  lock.unlock();
  // The same text as a record that fails one by one.
  const EDBError error(StatementText() + "\r\n" + failure.Error.what(), failure.Error.SqlState(),
                       failure.Error.NativeError());
  FInSink = true;
  bool goOn = false;
  try {
    goOn = FOutcomeSink->RecordFailed(failure.Row, error);
  } catch (...) {
    // The sink could not record it (a bad-row file that cannot be written): the work ends.
    FInSink = false;
    lock.lock();
    DropRestLocked(lock, failure.Row);
    throw;
  }
  FInSink = false;
  lock.lock();
  if (goOn) {
    FVerdict = TVerdict::GoOn;
    FWorkReady.notify_all();
    return;
  }
  DropRestLocked(lock, failure.Row);
}

// The error limit is exceeded at the failed record: no record after it is written.
void TPipelineExecutor::DropRestLocked(std::unique_lock<std::mutex>& lock, std::size_t failedRow) {
  FVerdict = TVerdict::Drop;
  for (std::unique_ptr<TBatch>& batch : FQueue) {
    batch->Rows.Clear();
    FFree.push_back(std::move(batch));
  }
  FQueue.clear();
  if (FOpen)
    FOpen->Rows.Clear();
  FWorkReady.notify_all();
  FCallerWake.wait(lock, [this] { return !FBusy; });
  // The failed record's batch is the oldest the sink still waits for.
  const std::size_t dropped = FTaken - failedRow - 1;
  FTaken = 0;
  FDecided = 0;
  FFinishedRows = 0;
  lock.unlock();
  FOutcomeSink->RecordsSettled(dropped);
  lock.lock();
}

void TPipelineExecutor::StartWorker() {
  {
    std::lock_guard lock(FMutex);
    // From here on the writing thread counts the records of the open transaction.
    FUncommittedWritten += FUncommitted;
    FUncommitted = 0;
    FStop = false;
  }
  FWorker = std::thread(&TPipelineExecutor::WorkerLoop, this);
}

// Whatever is queued is given up; a record waiting for its verdict is dropped.
void TPipelineExecutor::StopWorker() {
  if (!FWorker.joinable())
    return;
  {
    std::lock_guard lock(FMutex);
    FStop = true;
    for (std::unique_ptr<TBatch>& batch : FQueue) {
      batch->Rows.Clear();
      FFree.push_back(std::move(batch));
    }
    FQueue.clear();
  }
  FWorkReady.notify_all();
  FWorker.join();
  std::lock_guard lock(FMutex);
  FStop = false;
  FBusy = false;
}

void TPipelineExecutor::WorkerLoop() {
  std::unique_lock lock(FMutex);
  for (;;) {
    FWorkReady.wait(lock, [this] { return FStop || !FQueue.empty(); });
    if (FStop)
      return;
    std::unique_ptr<TBatch> batch = std::move(FQueue.front());
    FQueue.pop_front();
    FBusy = true;
    FCallerWake.notify_all();
    lock.unlock();
    const bool whole = WriteBatch(*batch);
    lock.lock();
    FBusy = false;
    if (whole)
      FFinishedRows += batch->Rows.RowCount();
    batch->Rows.Clear();
    FFree.push_back(std::move(batch));
    FNews.store(true, std::memory_order_release);
    FCallerWake.notify_all();
  }
}

bool TPipelineExecutor::WriteBatch(const TBatch& batch) {
  const std::size_t count = batch.Rows.RowCount();
  for (std::size_t row = 0; row < count; ++row) {
    try {
      FDataSet->ExecuteArray(batch.Rows, row, 1);
    } catch (const EDBError& e) {
      if (IsFatal(e)) {
        SetFatal(e, e.TransactionEnded());
        return false;
      }
      if (!RowFailed(batch, row, e))
        return false;
      continue;
    } catch (...) {
      SetFatal(std::current_exception());
      return false;
    }
    if (!CommitWhenDue())
      return false;
  }
  return true;
}

// After a written record: commits when it ends a batch of GetCommitCount written records,
// as the one-by-one executor does. False when the commit failed (the work ends).
bool TPipelineExecutor::CommitWhenDue() {
  bool due = false;
  {
    std::lock_guard lock(FMutex);
    ++FDecided;
    ++FWrittenTotal;
    ++FUncommittedWritten;
    due = FWrittenTotal % FCommitCount == 0;
  }
  if (!due)
    return true;
  TDBConnection& connection = *FDataSet->Connection();
  try {
    CommitBatch(connection);
    connection.StartTransaction();
  } catch (const EDBError& e) {
    SetFatal(e, true);
    return false;
  }
  std::lock_guard lock(FMutex);
  FUncommittedWritten = 0;
  return true;
}

bool TPipelineExecutor::RowFailed(const TBatch& /*batch*/, std::size_t row, const EDBError& error) {
  std::unique_lock lock(FMutex);
  ++FDecided;
  FFailure = TFailure{row, error};
  FVerdict = TVerdict::None;
  FNews.store(true, std::memory_order_release);
  FCallerWake.notify_all();
  FWorkReady.wait(lock, [this] { return FVerdict != TVerdict::None || FStop; });
  if (FStop)
    return false;
  return std::exchange(FVerdict, TVerdict::None) == TVerdict::GoOn;
}

bool TPipelineExecutor::IsFatal(const EDBError& error) const {
  if (error.IsConnectionLost() || error.IsTransactionRolledBack() || error.TransactionEnded())
    return true;
  return FDataSet->Connection()->IsConnectionDead();
}

// As the one-by-one executor raises it: the statement text before the database's message.
void TPipelineExecutor::SetFatal(const std::exception& error, bool transactionEnded) {
  const auto* db = dynamic_cast<const EDBError*>(&error);
  EDBError fatal(StatementText() + "\r\n" + error.what(), db ? db->SqlState() : std::string(),
                 db ? db->NativeError() : 0);
  if (transactionEnded)
    fatal.SetTransactionEnded();
  SetFatal(std::make_exception_ptr(fatal));
}

// What was queued after the failure is lost with the open transaction.
void TPipelineExecutor::SetFatal(std::exception_ptr error) {
  std::lock_guard lock(FMutex);
  FFatal = std::move(error);
  for (std::unique_ptr<TBatch>& batch : FQueue) {
    batch->Rows.Clear();
    FFree.push_back(std::move(batch));
  }
  FQueue.clear();
  FNews.store(true, std::memory_order_release);
  FCallerWake.notify_all();
}

}  // namespace lumbrix

#include "db/writer/ArrayExecutor.h"

#include <algorithm>

#include "base/Log.h"
#include "base/StrUtils.h"
#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "db/dictionary/DBHelper.h"
#include "db/sql/SqlCreator.h"
#include "session/WriteOutcomeSink.h"

namespace lumbrix {

namespace {

const int kDateLogRecords = 20;

// A failed multi-row statement of this many records or fewer is sent again one at a time.
const std::size_t kOneByOneRows = 4;

}  // namespace

TArrayExecutor::TArrayExecutor() = default;
TArrayExecutor::~TArrayExecutor() = default;

void TArrayExecutor::Prepare() {
  TOneByOneExecutor::Prepare();
  TDBConnection& connection = *FDataSet->Connection();
  const auto size = TryStrToInt64(Trim(connection.SpecificOptions().Value("ArraySize")));
  FArraySize = size && *size > 0 ? static_cast<int>(std::min<std::int64_t>(*size, FCommitCount))
                                 : FCommitCount;
  // An array of one record is no array: the records go one at a time, as they are written.
  FUseArrays = FArraySize > 1 && FOutcomeSink && FDBHelper->UsesTransactions() &&
               connection.SupportsParamArrays() && !FSqlCreator->HasLobFields();
  FRows.Clear();
  FRowDateLogs.clear();
  FWritten = 0;
  FUncommittedWritten = 0;
  FUndecided = 0;
  PrepareValuesRows(connection);
}

void TArrayExecutor::PrepareValuesRows(const TDBConnection& connection) {
  FStatements.Open(*FDataSet, *FSqlCreator, static_cast<std::size_t>(FArraySize),
                   FUseArrays && TBatchStatement::SendsValuesRows(connection));
  FRowsPerStatement = FStatements.RowsPerStatement();
}

// Each statement stands alone: a multi-row statement that fails is undone by the database
// as a whole (statement atomicity; on psqlODBC its statement-level rollback), so only its
// records are sent again, in the same transaction, and the records of the statements before
// it stay. They go again as two statements of half the records each, in order, down to a
// few records sent one at a time as the one-by-one executor sends them: a refused record
// costs a few statements instead of a whole array sent one by one, and the records are
// settled in source order all the same. False when the error limit stopped the work.
bool TArrayExecutor::SendAsValuesRows(std::size_t& dropped) {
  const std::size_t count = FRows.RowCount();
  for (std::size_t at = 0; at < count;) {
    const std::size_t rows = std::min(FRowsPerStatement, count - at);
    if (!SendValuesRows(at, rows, dropped))
      return false;
    at += rows;
  }
  return true;
}

bool TArrayExecutor::SendValuesRows(std::size_t first, std::size_t rows, std::size_t& dropped) {
  if (rows > 1 && FRowsPerStatement > 1 && SendValuesStatement(first, rows))
    return true;
  if (rows <= kOneByOneRows || FRowsPerStatement <= 1)
    return SendOneByOne(first, first + rows, dropped);
  const std::size_t half = rows / 2;
  return SendValuesRows(first, half, dropped) && SendValuesRows(first + half, rows - half, dropped);
}

bool TArrayExecutor::SendValuesStatement(std::size_t first, std::size_t rows) {
  TDBQuery* query = nullptr;
  try {
    query = &FStatements.Statement(rows);
  } catch (const EDBError& e) {
    if (IsFatal(e))
      RaiseFatal(e);
    // A statement the database will not prepare: records go one at a time from now on.
    FRowsPerStatement = 1;
    FStatements.Close();
    return false;
  }
  try {
    query->ExecuteRowGroups(FRows, first, rows);
  } catch (const EDBError& e) {
    if (IsFatal(e))
      RaiseFatal(e);
    return false;
  }
  FWritten += static_cast<int>(rows);
  FUncommittedWritten += static_cast<int>(rows);
  FUndecided -= rows;
  return true;
}

void TArrayExecutor::Finish() {
  Flush();
  FStatements.Close();
  TOneByOneExecutor::Finish();
  FUncommittedWritten = 0;
}

int TArrayExecutor::UncommittedRecordCount() const {
  if (!FUseArrays)
    return TOneByOneExecutor::UncommittedRecordCount();
  return FUncommittedWritten + static_cast<int>(FUndecided);
}

void TArrayExecutor::RollbackUncommitted() {
  FRows.Clear();
  FRowDateLogs.clear();
  FUncommittedWritten = 0;
  FUndecided = 0;
  TOneByOneExecutor::RollbackUncommitted();
}

// A parameter array that fails is undone by rolling its transaction back, so it must be the
// first thing in it: once records of the batch are written, the rest of the batch goes one at
// a time (a single statement that fails is undone alone, by the database). Multi-row
// statements are single statements.
std::size_t TArrayExecutor::Capacity() const {
  if (FRowsPerStatement == 0 && FUncommittedWritten > 0)
    return 1;
  return static_cast<std::size_t>(std::min(FArraySize, FCommitCount - FUncommittedWritten));
}

void TArrayExecutor::Execute(int recordIndex) {
  if (!FUseArrays) {
    TOneByOneExecutor::Execute(recordIndex);
    return;
  }
  FCurrentRecord = recordIndex;
  FRows.AppendRow(FDataSet->ParamList());
  if (!FDateLog.empty()) {
    FRowDateLogs.emplace_back(FRows.RowCount() - 1, std::move(FDateLog));
    FDateLog.clear();
  }
  ++FUndecided;
  if (FRows.RowCount() >= Capacity())
    Flush();
}

bool TArrayExecutor::IsFatal(const EDBError& error) const {
  if (error.IsConnectionLost() || error.IsTransactionRolledBack())
    return true;
  return FDataSet->Connection()->IsConnectionDead();
}

// A failure that is not one record's: the savepoint or the batch's commit failed, or the
// connection went. What the open transaction holds is then unknown or gone.
void TArrayExecutor::RaiseFatal(const std::exception& error) const {
  const auto* db = dynamic_cast<const EDBError*>(&error);
  EDBError fatal(StatementText() + "\r\n" + error.what(), db ? db->SqlState() : std::string(),
                 db ? db->NativeError() : 0);
  fatal.SetTransactionEnded();
  throw fatal;
}

void TArrayExecutor::Flush() {
  if (!FUseArrays || FRows.RowCount() == 0)
    return;
  std::size_t dropped = 0;
  if (FRowsPerStatement > 0)
    SendAsValuesRows(dropped);
  else if (FRows.RowCount() == 1 || !SendAsArray())
    SendOneByOne(0, FRows.RowCount(), dropped);
  FRows.Clear();
  FRowDateLogs.clear();
  FUndecided = 0;
  FOutcomeSink->RecordsSettled(dropped);
  EndBatchWhenFull();
}

// Only at the start of a transaction (see Capacity). False when a record of the array
// failed: the transaction is rolled back, which undoes whatever the array did, and a new one
// started.
bool TArrayExecutor::SendAsArray() {
  try {
    FDataSet->ExecuteArray(FRows, 0, FRows.RowCount());
  } catch (const EDBError& e) {
    if (IsFatal(e))
      RaiseFatal(e);
    TDBConnection& connection = *FDataSet->Connection();
    try {
      connection.Rollback();
      connection.StartTransaction();
    } catch (const std::exception& rollback) {
      RaiseFatal(rollback);
    }
    return false;
  }
  const int count = static_cast<int>(FRows.RowCount());
  FWritten += count;
  FUncommittedWritten += count;
  FUndecided = 0;
  return true;
}

// Rows [first, end) one at a time. False when the error limit stopped the work; every
// later row of the array is then dropped.
bool TArrayExecutor::SendOneByOne(std::size_t first, std::size_t end, std::size_t& dropped) {
  const std::size_t count = FRows.RowCount();
  for (std::size_t row = first; row < end; ++row) {
    try {
      FDataSet->ExecuteArray(FRows, row, 1);
      ++FWritten;
      ++FUncommittedWritten;
      --FUndecided;
    } catch (const EDBError& e) {
      if (IsFatal(e))
        RaiseFatal(e);
      --FUndecided;
      bool goOn = true;
      RowFailed(row, e, goOn);
      if (!goOn) {
        dropped = count - row - 1;
        FUndecided = 0;
        return false;
      }
    }
  }
  return true;
}

void TArrayExecutor::RowFailed(std::size_t row, const EDBError& error, bool& goOn) {
  // The record's index in the work is the count of records written before it.
  if (FWritten <= kDateLogRecords) {
    for (const auto& [at, log] : FRowDateLogs)
      if (at == row)
        TLog::GetLogger("Global").Error("In TUniDBWriter.Write, All Date: " + log);
  }
  const EDBError rowError(StatementText() + "\r\n" + error.what(), error.SqlState(),
                          error.NativeError());
  goOn = FOutcomeSink->RecordFailed(row, rowError);
}

void TArrayExecutor::EndBatchWhenFull() {
  if (FUncommittedWritten < FCommitCount)
    return;
  TDBConnection& connection = *FDataSet->Connection();
  try {
    CommitBatch(connection);
    FUncommittedWritten = 0;
    connection.StartTransaction();
  } catch (const std::exception& e) {
    RaiseFatal(e);
  }
}

}  // namespace lumbrix

#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/access/DBParamArray.h"
#include "db/writer/BatchStatement.h"
#include "db/writer/WriteExecutor.h"

namespace lumbrix {

class EDBError;
class TDBConnection;
class TDBQuery;

// Converts values as the one-by-one executor does, but keeps the records and sends them in
// parameter arrays: up to the array size, and never past the record that ends a batch of
// GetCommitCount written records, so that the commits fall after the same records as one by
// one. An array opens its transaction; when any of its records fails, the transaction is
// rolled back and the records are sent again one at a time, so that the table, the failures
// and their messages are those of the one-by-one executor whatever the driver tells about
// single rows of an array (psqlODBC's are not reliable). Savepoints would allow arrays after
// written records, but psqlODBC's own statement savepoints release them.
//
// Used on connections that take parameter arrays, with transactions and without large
// objects, for a writer that hears the outcomes; otherwise it writes one by one. The
// connection's specific option "ArraySize" caps the records per array (absent or 0: the
// commit interval; 1: one by one).
//
// An array of records to insert or merge goes, by the connection's "ArrayMode", either as
// column-wise parameter arrays of the single-row statement, or as statements with a VALUES
// row per record (as many records per statement as the markers allow), which a driver that
// runs arrays row by row (psqlODBC) sends many times faster. Such a statement is one
// statement: when it fails, the database has undone it alone, so only its records are sent
// again (in halves, down to one at a time), in the same transaction, and arrays need not
// open a transaction.
// Updates always go as parameter arrays.
class TArrayExecutor : public TOneByOneExecutor {
 public:
  TArrayExecutor();
  ~TArrayExecutor() override;

  void Prepare() override;
  void Finish() override;
  void Execute(int recordIndex) override;
  bool DefersWrites() const override { return FUseArrays; }
  void Flush() override;
  int UncommittedRecordCount() const override;
  void RollbackUncommitted() override;

 private:
  std::size_t Capacity() const;
  bool SendAsArray();
  bool SendOneByOne(std::size_t first, std::size_t end, std::size_t& dropped);
  void RowFailed(std::size_t row, const EDBError& error, bool& goOn);
  bool IsFatal(const EDBError& error) const;
  [[noreturn]] void RaiseFatal(const std::exception& error) const;
  void EndBatchWhenFull();
  void PrepareValuesRows(const TDBConnection& connection);
  bool SendAsValuesRows(std::size_t& dropped);
  bool SendValuesRows(std::size_t first, std::size_t rows, std::size_t& dropped);
  bool SendValuesStatement(std::size_t first, std::size_t rows);

  int FArraySize = 0;
  bool FUseArrays = false;
  TDBParamArray FRows;
  // The date values of kept records among the first of the work, by row of FRows.
  std::vector<std::pair<std::size_t, std::string>> FRowDateLogs;
  int FWritten = 0;
  int FUncommittedWritten = 0;
  std::size_t FUndecided = 0;
  // Records per multi-row statement; 0 when arrays go as parameter arrays.
  std::size_t FRowsPerStatement = 0;
  TBatchStatement FStatements;
};

}  // namespace lumbrix

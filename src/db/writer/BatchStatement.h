#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace lumbrix {

class TDBConnection;
class TDBParamArray;
class TDBQuery;
class TSqlCreator;

// Sends the rows of a parameter array through the writing statement of a table, in as few
// round trips as the connection allows: as statements with a VALUES row per record (as many
// records per statement as the markers allow), which a driver that runs parameter arrays row
// by row (psqlODBC) sends many times faster, or else as column-wise parameter arrays of the
// single-row statement.
//
// A multi-row statement is one statement: when it fails, the database undoes it alone and
// the statements before it stay. A parameter array that fails leaves unknown which of its
// rows took effect; its transaction must be rolled back.
class TBatchStatement {
 public:
  TBatchStatement();
  ~TBatchStatement();
  TBatchStatement(const TBatchStatement&) = delete;
  TBatchStatement& operator=(const TBatchStatement&) = delete;

  // Whether the connection's arrays go as VALUES rows: its specific option "ArrayMode"
  // (Rows, Columns; Auto or absent: Rows where the driver runs arrays row by row).
  static bool SendsValuesRows(const TDBConnection& connection);

  // single: the single-row statement, its text set; the multi-row statements repeat its
  // parameters in its order, row after row, as the creator writes them. Values rows are used
  // when asked for, when the creator has a multi-row form of the statement and when the
  // markers allow two rows or more per statement, up to maxRows.
  void Open(TDBQuery& single, const TSqlCreator& creator, std::size_t maxRows, bool valuesRows);
  void Close();
  // Records per multi-row statement; 0 when rows go as parameter arrays.
  std::size_t RowsPerStatement() const { return FRowsPerStatement; }
  // The multi-row statement for `rows` records (at most RowsPerStatement), prepared on first
  // use and kept: full statements share one, and a few other lengths keep their own.
  TDBQuery& Statement(std::size_t rows);
  // Rows [first, first + count) of `rows`. Raises EDBError when a statement fails.
  void Send(const TDBParamArray& rows, std::size_t first, std::size_t count);

 private:
  struct TPrepared {
    std::size_t Rows = 0;
    std::unique_ptr<TDBQuery> Query;
  };

  TDBQuery* FSingle = nullptr;
  const TSqlCreator* FCreator = nullptr;
  std::size_t FRowsPerStatement = 0;
  TPrepared FFull;
  std::vector<TPrepared> FOther;
};

}  // namespace lumbrix

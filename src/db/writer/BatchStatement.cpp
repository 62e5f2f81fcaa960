/*
 * Chooses how a parameter array is sent, builds the prepared multi-row statements, and sends rows
 * through them. Open must come before Statement or Send. Open keeps RowsPerStatement at 0, so rows
 * go as column-wise arrays, unless the creator's multi-row text repeats the single statement's
 * parameters row after row. Statement keeps the full-length statement and up to
 * kOtherStatementsKept statements of other lengths, so a short tail does not prepare again each
 * time.
 */
#include "db/writer/BatchStatement.h"

#include <algorithm>

#include "base/StrUtils.h"
#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "db/sql/SqlCreator.h"

namespace lumbrix {

namespace {

// Parameter markers in one statement: DB2 takes 32,767 host variable references per
// statement, PostgreSQL 65,535 parameters.
const std::size_t kMaxMarkersPerStatement = 32767;
// Prepared multi-row statements of other lengths than the full one.
const std::size_t kOtherStatementsKept = 12;

}  // namespace

TBatchStatement::TBatchStatement() = default;
TBatchStatement::~TBatchStatement() = default;

bool TBatchStatement::SendsValuesRows(const TDBConnection& connection) {
  const std::string mode = Trim(connection.SpecificOptions().Value("ArrayMode"));
  if (SameText(mode, "Rows"))
    return true;
  if (SameText(mode, "Columns"))
    return false;
  // Any other value, Auto included, and an absent option fall through to the driver's own
  // behaviour.
  return connection.RunsArraysRowByRow();
}

void TBatchStatement::Open(TDBQuery& single, const TSqlCreator& creator, std::size_t maxRows,
                           bool valuesRows) {
  // Closing first means that a reopen which fails the checks below leaves no statement of an
  // earlier table behind.
  Close();
  FSingle = &single;
  FCreator = &creator;
  if (!valuesRows || maxRows < 2 || creator.GetMultiRowWriteSql(1).empty())
    return;
  // At least one marker, so the division cannot be by zero; with 10 markers a row, 32767 / 10
  // gives 3276 rows, then capped by maxRows.
  const std::size_t markers = std::max<std::size_t>(single.ParamReferenceCount(), 1);
  const std::size_t rows = std::min(maxRows, kMaxMarkersPerStatement / markers);
  if (rows < 2)
    return;
  auto query = std::make_unique<TDBQuery>(single.Connection());
  query->SetSQL(creator.GetMultiRowWriteSql(rows));
  const std::vector<TDBParam>& own = single.ParamList();
  const std::vector<TDBParam>& multi = query->ParamList();
  // The multi-row form is used only when its parameters have the single statement's names in the
  // same order and it references them once per row.
  const bool same = own.size() == multi.size() &&
                    std::equal(own.begin(), own.end(), multi.begin(),
                               [](const TDBParam& a, const TDBParam& b) {
                                 return SameText(a.Name(), b.Name());
                               }) &&
                    query->ParamReferenceCount() == single.ParamReferenceCount() * rows;
  if (!same)
    return;
  FFull.Query = std::move(query);
  FRowsPerStatement = rows;
}

void TBatchStatement::Close() {
  FFull = {};
  FOther.clear();
  FRowsPerStatement = 0;
}

TDBQuery& TBatchStatement::Statement(std::size_t rows) {
  if (rows == FRowsPerStatement) {
    // Rows is 0 after Close, so the first call prepares the full statement and later calls reuse
    // it.
    if (FFull.Rows != rows) {
      FFull.Query->Prepare();
      FFull.Rows = rows;
    }
    return *FFull.Query;
  }
  for (TPrepared& other : FOther)
    if (other.Rows == rows)
      return *other.Query;
  // The oldest kept length is dropped when the list is full.
  if (FOther.size() >= kOtherStatementsKept)
    FOther.erase(FOther.begin());
  auto query = std::make_unique<TDBQuery>(FSingle->Connection());
  query->SetSQL(FCreator->GetMultiRowWriteSql(rows));
  query->Prepare();
  FOther.push_back({rows, std::move(query)});
  return *FOther.back().Query;
}

void TBatchStatement::Send(const TDBParamArray& rows, std::size_t first, std::size_t count) {
  if (count == 0)
    return;
  if (FRowsPerStatement < 2 || count == 1) {
    FSingle->ExecuteArray(rows, first, count);
    return;
  }
  for (std::size_t at = first; at < first + count;) {
    // With 100 rows a statement and a count of 250, the chunks are 100, 100 and 50.
    const std::size_t n = std::min(FRowsPerStatement, first + count - at);
    // Only a last chunk of one row goes through the single-row statement.
    if (n == 1)
      FSingle->ExecuteArray(rows, at, 1);
    else
      Statement(n).ExecuteRowGroups(rows, at, n);
    at += n;
  }
}

}  // namespace lumbrix

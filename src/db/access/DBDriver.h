#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/StrUtils.h"
#include "db/access/DBField.h"
#include "db/access/DBParam.h"
#include "db/access/SqlParams.h"

// The seam between the data-access classes (connection, query, metadata, script) and the
// providers that talk to a database library. Only the providers implement these.
namespace lumbrix {

class TDBParamArray;

struct TDBConnectParams {
  std::string ProviderName;
  std::string Server;
  int Port = 0;
  std::string Database;
  std::string Username;
  std::string Password;
  TNameValueList SpecificOptions;
};

// The answer to a catalog question: named columns and rows of optional texts.
struct TDBMetaRows {
  std::vector<std::string> Columns;
  std::vector<std::vector<std::optional<std::string>>> Rows;
};

// One statement of a driver connection. Created unprepared; Prepare is called once.
class TDBDriverStatement {
 public:
  virtual ~TDBDriverStatement() = default;
  virtual void Prepare(const TParsedSql& sql) = 0;
  // Binds the parameters (params[i] is the parameter named sql.Names[i]) and runs the
  // statement. True when it produced a result set; the cursor then stands before its first
  // row.
  virtual bool Execute(const std::vector<TDBParam>& params) = 0;
  // Runs a statement that returns no rows once for each of the rows [first, first + count)
  // of `rows` (row values in the order of sql.Names), in as few calls as the driver allows.
  // Raises when any row fails; which rows took effect is then unknown, so a caller that
  // must know rolls its transaction back. Only for connections that SupportsParamArrays.
  virtual void ExecuteArray(const TDBParamArray& rows, std::size_t first, std::size_t count);
  // Runs once a statement whose markers repeat one row's markers `count` times (a VALUES
  // list of `count` rows): the markers of the i-th repetition take their values from row
  // first + i of `rows`. Raises when the statement fails; none of its rows then took effect.
  // Only for connections that SupportsParamArrays.
  virtual void ExecuteRowGroups(const TDBParamArray& rows, std::size_t first, std::size_t count);
  // Rows changed by the last Execute that produced no result set; -1 when unknown.
  virtual std::int64_t RowsAffected() = 0;
  // The columns of the open result set, without values.
  virtual std::vector<TDBField> DescribeFields() = 0;
  // Moves to the next row and fills the values of `fields`; false at the end.
  virtual bool Fetch(std::vector<TDBField>& fields) = 0;
  virtual void CloseCursor() = 0;
};

class TDBDriverConnection {
 public:
  virtual ~TDBDriverConnection() = default;
  virtual TParamMarkerStyle MarkerStyle() const = 0;
  virtual std::string ServerVersion() = 0;
  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // Whether the driver knows the connection to be gone (asked without a round trip to the
  // server); false when it cannot tell.
  virtual bool IsConnectionDead() { return false; }
  // Asks a statement of this connection that is running on another thread to stop; it then
  // fails with the driver's "interrupted" or "cancelled" error. Safe to call from any thread
  // while the connection lives; does nothing when no statement runs.
  virtual void Interrupt() {}
  virtual std::unique_ptr<TDBDriverStatement> CreateStatement() = 0;
  // Settings for a long run of writes in many transactions (an import): commits that need
  // not each wait for the disk, as far as the kind can give that without losing a committed
  // transaction to a killed program. Called outside a transaction; EndBulkWrite puts back
  // what BeginBulkWrite changed and raises when it cannot (the data is committed then).
  virtual void BeginBulkWrite() {}
  virtual void EndBulkWrite() {}
  // Whether statements take parameter arrays (ExecuteArray).
  virtual bool SupportsParamArrays() const { return false; }
  // Whether the driver sends a parameter array to the server as one statement per row, so
  // that a multi-row VALUES list is the faster way to send many rows.
  virtual bool RunsArraysRowByRow() const { return false; }
  // Whether the database runs in this process: a statement costs no trip to a server.
  virtual bool RunsInProcess() const { return false; }
  // kind is "Tables", "Columns", "Indexes" or "IndexColumns"; restriction values are
  // already unquoted.
  virtual TDBMetaRows GetMetaData(std::string_view kind, const TNameValueList& restrictions) = 0;
};

// Makes driver connections for one provider name. Providers live for the whole program.
class TDBProvider {
 public:
  virtual ~TDBProvider() = default;
  virtual std::string_view Name() const = 0;
  // Raises EDBError with the driver's message when the connection cannot be made.
  virtual std::unique_ptr<TDBDriverConnection> Connect(const TDBConnectParams& params) = 0;
};

// The provider for a connection's provider name: "SQLite", "DB2" (ODBC/CLI with DB2
// connection keywords) or "ODBC" (a data source of the ODBC driver manager). Names are
// compared without case. Raises ELumbrixError for an unknown name.
TDBProvider& GetDBProvider(std::string_view providerName);

}  // namespace lumbrix

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/StrUtils.h"
#include "db/access/DBDriver.h"

namespace lumbrix {

class TDBQuery;

// A database connection: where to connect, the provider that connects, and the one
// transaction the layer keeps. Queries and metadata objects refer to it (not owned); it
// releases their driver statements before it disconnects, so a query may outlive a connect.
//
// Specific options (names without case):
//   UseUnicode       "True"/"False": callers bind texts as wide strings when true.
//   CliDriverFolder  DB2: the CLI driver folder holding lib/libdb2o.so or lib/libdb2.so;
//                    empty means the unixODBC driver manager.
//   Protocol         DB2: "TCPIP" or "Standard"; without it, an empty server means
//                    "Standard" (the database is a catalogued alias or data source name).
//   Driver           ODBC driver name put in front of a TCPIP connection string.
//   ConnectionString ODBC: a complete connection string, used as it stands.
//   ArraySize        DB2: records per parameter array of the database writer (absent or 0:
//                    the commit interval; 1: one record at a time).
//   ArrayMode        DB2: how the writer sends an array of records that it inserts or
//                    merges: "Rows", as one statement with a VALUES row per record;
//                    "Columns", as column-wise parameter arrays of the single-row statement;
//                    absent or "Auto": "Rows" for drivers that run parameter arrays row by
//                    row (psqlODBC), "Columns" otherwise (DB2's CLI sends the array whole).
//                    Updates always go as column-wise arrays.
// One thread at a time: a database writer may hand the connection to its writing thread for
// the length of a work, never using it itself meanwhile.
class TDBConnection {
 public:
  TDBConnection() = default;
  ~TDBConnection();
  TDBConnection(const TDBConnection&) = delete;
  TDBConnection& operator=(const TDBConnection&) = delete;

  const std::string& ProviderName() const { return FParams.ProviderName; }
  void SetProviderName(const std::string& name) { FParams.ProviderName = name; }
  const std::string& Server() const { return FParams.Server; }
  void SetServer(const std::string& server) { FParams.Server = server; }
  int Port() const { return FParams.Port; }
  void SetPort(int port) { FParams.Port = port; }
  const std::string& Database() const { return FParams.Database; }
  void SetDatabase(const std::string& database) { FParams.Database = database; }
  const std::string& Username() const { return FParams.Username; }
  void SetUsername(const std::string& user) { FParams.Username = user; }
  const std::string& Password() const { return FParams.Password; }
  void SetPassword(const std::string& password) { FParams.Password = password; }
  TNameValueList& SpecificOptions() { return FParams.SpecificOptions; }
  const TNameValueList& SpecificOptions() const { return FParams.SpecificOptions; }
  // There is no login dialog in the layer; kept so callers can state it.
  bool LoginPrompt() const { return FLoginPrompt; }
  void SetLoginPrompt(bool value) { FLoginPrompt = value; }

  // Raises EDBError with the driver's message (SQLSTATE and native code included where the
  // driver gives them). Connecting a connected connection does nothing.
  void Connect();
  void Open() { Connect(); }
  // Rolls back an open transaction, then closes. Does nothing when not connected.
  void Disconnect();
  void Close() { Disconnect(); }
  bool Connected() const { return FDriver != nullptr; }

  std::string ServerVersion();

  // Whether the driver knows the connection to be gone; false when not connected or when the
  // driver cannot tell.
  bool IsConnectionDead() { return FDriver && FDriver->IsConnectionDead(); }

  // The one call that may come from another thread than the one running the connection's
  // statements: asks the running statement to stop (see TDBDriverConnection::Interrupt).
  void Interrupt() {
    if (FDriver)
      FDriver->Interrupt();
  }

  // One transaction at a time; starting a second one raises.
  void StartTransaction();
  // Commit and Rollback do nothing when no transaction is active.
  void Commit();
  void Rollback();
  bool InTransaction() const { return FInTransaction; }

  // See TDBDriverConnection::BeginBulkWrite. Nothing is changed inside a transaction (a
  // journal cannot change there) nor when not connected; EndBulkWrite undoes only what the
  // last BeginBulkWrite changed.
  void BeginBulkWrite();
  void EndBulkWrite();

  // Whether queries take parameter arrays (TDBQuery::ExecuteArray); false when not
  // connected.
  bool SupportsParamArrays() const { return FDriver && FDriver->SupportsParamArrays(); }
  // Whether the driver sends a parameter array as one statement per row (psqlODBC).
  bool RunsArraysRowByRow() const { return FDriver && FDriver->RunsArraysRowByRow(); }
  // Whether the database runs in this process (SQLite).
  bool RunsInProcess() const { return FDriver && FDriver->RunsInProcess(); }

  // For the layer's own classes: the driver connection; raises when not connected.
  TDBDriverConnection& Driver();
  void AttachQuery(TDBQuery* query);
  void DetachQuery(TDBQuery* query);

 private:
  TDBConnectParams FParams;
  bool FLoginPrompt = false;
  bool FInTransaction = false;
  bool FInBulkWrite = false;
  std::unique_ptr<TDBDriverConnection> FDriver;
  std::vector<TDBQuery*> FQueries;
};

}  // namespace lumbrix

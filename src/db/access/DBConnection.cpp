/*
 * Owns the driver connection's lifetime, the single transaction and the bulk-write flag, and
 * tracks the queries registered through AttachQuery. Connect asks the named provider for a driver.
 * Disconnect releases each attached query's driver statement before dropping the driver and
 * rolling back. The destructor disconnects, then clears the connection of each attached query.
 */
#include "db/access/DBConnection.h"

#include <algorithm>

#include "db/access/DBQuery.h"

namespace lumbrix {

TDBConnection::~TDBConnection() {
  try {
    Disconnect();
  } catch (...) {
    // A destructor cannot report; the driver connection is gone either way.
  }
  // Iterates over a copy so the loop is unaffected if FQueries changes during SetConnection.
  for (TDBQuery* q : std::vector<TDBQuery*>(FQueries))
    q->SetConnection(nullptr);
}

void TDBConnection::Connect() {
  if (FDriver)
    return;
  TDBProvider& provider = GetDBProvider(FParams.ProviderName);
  FDriver = provider.Connect(FParams);
  FInTransaction = false;
}

void TDBConnection::Disconnect() {
  if (!FDriver)
    return;
  for (TDBQuery* q : FQueries)
    q->ReleaseDriverStatement();
  // The driver leaves FDriver before Rollback, so Connected is already false, and the driver is
  // destroyed at scope end even if Rollback throws.
  std::unique_ptr<TDBDriverConnection> driver = std::move(FDriver);
  FInBulkWrite = false;
  if (FInTransaction) {
    FInTransaction = false;
    driver->Rollback();
  }
}

std::string TDBConnection::ServerVersion() {
  return Driver().ServerVersion();
}

void TDBConnection::BeginBulkWrite() {
  // Inside a transaction, or when a bulk write is already begun, nothing changes, so EndBulkWrite
  // undoes only this call's change.
  if (!FDriver || FInTransaction || FInBulkWrite)
    return;
  FDriver->BeginBulkWrite();
  FInBulkWrite = true;
}

void TDBConnection::EndBulkWrite() {
  if (!FDriver || !FInBulkWrite)
    return;
  // Each flag is cleared before the driver call here and in Rollback, so a throwing driver still
  // leaves the state closed.
  FInBulkWrite = false;
  FDriver->EndBulkWrite();
}

void TDBConnection::StartTransaction() {
  if (FInTransaction)
    throw EDBError("Transaction is already active");
  Driver().StartTransaction();
  FInTransaction = true;
}

void TDBConnection::Commit() {
  if (!FInTransaction)
    return;
  Driver().Commit();
  FInTransaction = false;
}

void TDBConnection::Rollback() {
  if (!FInTransaction)
    return;
  FInTransaction = false;
  Driver().Rollback();
}

TDBDriverConnection& TDBConnection::Driver() {
  if (!FDriver)
    throw EDBError("Connection is not opened");
  return *FDriver;
}

void TDBConnection::AttachQuery(TDBQuery* query) {
  // A query attached twice is kept once, so one DetachQuery removes it.
  if (std::find(FQueries.begin(), FQueries.end(), query) == FQueries.end())
    FQueries.push_back(query);
}

void TDBConnection::DetachQuery(TDBQuery* query) {
  FQueries.erase(std::remove(FQueries.begin(), FQueries.end(), query), FQueries.end());
}

}  // namespace lumbrix

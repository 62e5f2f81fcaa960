/*
 * Builds the database objects of one kind. A factory owns one logon and, on that logon's
 * connection, a dictionary and a statement executor; its static methods create the kind's other
 * classes by registry name. TDBFacade passes the main window's logon commands on to a factory's
 * logon.
 */
#include "db/factory/DBObjectFactory.h"

#include "base/DBKindNames.h"
#include "base/RttiUtil.h"
#include "db/access/DBConnection.h"
#include "db/dictionary/DBDictionary.h"
#include "db/dictionary/DBHelper.h"
#include "db/factory/SqlExecutor.h"
#include "db/logon/DBLogon.h"
#include "db/logon/DBLogonForm.h"
#include "db/logon/LogonOption.h"
#include "db/tablecreate/TableCreator.h"

namespace lumbrix {

TDBObjectFactory* GlobalSourceDBObjectFactory = nullptr;
TDBObjectFactory* GlobalDestDBObjectFactory = nullptr;
TDBConvertObjectFactory* GlobalSourceConvertObjectFactory = nullptr;
TDBConvertObjectFactory* GlobalDestConvertObjectFactory = nullptr;

TDBObjectFactory::TDBObjectFactory(const std::string& kind) : FDBType(kind) {
  // The logon must exist first: GetConnection reads it, and the dictionary and executor are bound
  // to the connection it returns.
  FLogon = CreateLogon(kind);
  FDictionary = CreateDictionary(GetConnection());
  FSqlExecutor = CreateSqlExecutor(GetConnection());
}

TDBObjectFactory::~TDBObjectFactory() {
  // Released in the reverse of construction, so the executor and dictionary, which point at the
  // logon's connection, are gone before the logon.
  FSqlExecutor.reset();
  FDictionary.reset();
  FLogon.reset();
}

TDBConnection& TDBObjectFactory::GetConnection() {
  return FLogon->GetConnection();
}

std::unique_ptr<TDBConnection> TDBObjectFactory::CreateConnection(const std::string& kind) {
  auto connection = std::make_unique<TDBConnection>();
  connection->SetLoginPrompt(false);
  connection->SetProviderName(GetProviderNameOfKind(kind));
  return connection;
}

std::unique_ptr<TDBHelper> TDBObjectFactory::CreateDBHelper(const std::string& kind) {
  return TRttiUtil::CreateAs<TDBHelper>(GetDBClassName(kind, "DBHelper"));
}

std::unique_ptr<TDBLogonForm> TDBObjectFactory::CreateLogonForm(const std::string& kind) {
  return TRttiUtil::CreateAs<TDBLogonForm>(GetDBClassName(kind, "LogonForm"));
}

std::unique_ptr<TDBLogonOption> TDBObjectFactory::CreateLogonOption(const std::string& kind) {
  return TRttiUtil::CreateAs<TDBLogonOption>(GetDBClassName(kind, "DBLogonOption"));
}

std::unique_ptr<TDBLogon> TDBObjectFactory::CreateLogon(const std::string& kind) {
  return std::make_unique<TDBLogon>(kind);
}

std::unique_ptr<TTableCreator> TDBObjectFactory::CreateTableCreator(const std::string& kind) {
  return TRttiUtil::CreateAs<TTableCreator>(GetDBClassName(kind, "TableCreator"));
}

std::unique_ptr<TDBDictionary> TDBObjectFactory::CreateDictionary(TDBConnection& connection) {
  // The class name uses the connection's provider name as given; CreateConnection sets that name
  // through GetProviderNameOfKind.
  auto dictionary =
      TRttiUtil::CreateAs<TDBDictionary>(GetDBClassName(connection.ProviderName(), "DBDictionary"));
  dictionary->SetConnection(&connection);
  return dictionary;
}

std::unique_ptr<TSqlExecutor> TDBObjectFactory::CreateSqlExecutor(TDBConnection& connection) {
  // The executor keeps a pointer to the connection, so the connection must outlive it.
  return std::make_unique<TUniSqlExecutor>(&connection);
}

bool TDBFacade::Logon() {
  // Logging off first makes the dialog always start from a disconnected session, even when a
  // connection is already open.
  FFactory->GetLogon().Logoff();
  return FFactory->GetLogon().LogonViaDialog();
}

bool TDBFacade::Logoff() {
  FFactory->GetLogon().Logoff();
  return !FFactory->GetLogon().IsConnected();
}

bool TDBFacade::IsConnected() const {
  return FFactory->GetLogon().IsConnected();
}

}  // namespace lumbrix

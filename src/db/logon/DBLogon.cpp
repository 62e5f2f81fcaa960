/*
 * Drives the logon of one database kind. The constructor builds the connection, SSH tunnel, logon
 * option and optional dialog from class names derived from the kind, and hands the option to the
 * dialog. The INI and command-line routes load values into the option, let it assign them to the
 * connection and tunnel, and connect; the dialog route leaves the connecting to the dialog. All
 * three then call the option's AfterConnect. Only the INI route opens the tunnel itself.
 * CheckConnection probes the session with the kind's test query and reconnects once when the probe
 * fails.
 */
#include "db/logon/DBLogon.h"

#include <filesystem>

#include "base/DBKindNames.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "base/Log.h"
#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "db/dictionary/DBHelper.h"
#include "db/logon/DBLogonForm.h"
#include "db/logon/LogonOption.h"
#include "db/logon/LogonPrompts.h"
#include "db/logon/SSHConnection.h"

namespace lumbrix {

namespace {

TLogger& Global() {
  return TLog::GetLogger("Global");
}

// A relative name is made absolute when possible, else used as given; an empty result means the
// section names no kind.
std::string SectionDBType(const std::string& fileName, const std::string& section) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(fileName, ec);
  TMyIniFile ini(ec ? fileName : absolute.string());
  return Trim(ini.ReadString(section, "DBType", ""));
}

}  // namespace

std::string ReadLogonDBType(const std::string& fileName, const std::string& section) {
  const std::string kind = SectionDBType(fileName, section);
  // "postgresql" gives "Postgres"; a missing or blank key gives "DB2".
  return kind.empty() ? "DB2" : NormalizeDBType(kind);
}

std::string LogonDBTypeOfParams(const TNameValueList& params) {
  const std::string kind = Trim(params.Value("dbtype"));
  return kind.empty() ? "DB2" : NormalizeDBType(kind);
}

TDBLogon::TDBLogon(const std::string& kind)
    : FDBType(kind),
      FConnection(std::make_unique<TDBConnection>()),
      FSSHConnection(std::make_unique<TSSHConnection>()) {
  // The driver must not prompt: credentials come from the option or the dialog.
  FConnection->SetLoginPrompt(false);
  FConnection->SetProviderName(GetProviderNameOfKind(kind));
  const std::string formClass = GetDBClassName(kind, "LogonForm");
  // The dialog is optional and LogonViaDialog raises without one; the option is required, and
  // CreateAs raises when it is not registered.
  if (TRttiUtil::IsRegistered(formClass)) {
    FLogonForm = TRttiUtil::CreateAs<TDBLogonForm>(formClass);
    FLogonForm->SetSSHConnection(FSSHConnection.get());
  }
  FLogonOption = TRttiUtil::CreateAs<TDBLogonOption>(GetDBClassName(kind, "DBLogonOption"));
  if (FLogonForm)
    FLogonForm->SetLogonOption(FLogonOption.get());
  // Runs last, once the option exists and has been handed to any dialog.
  FLogonOption->InitConnection(*FConnection);
}

TDBLogon::~TDBLogon() {
  // The dialog goes first, since it holds raw pointers to the option, connection and tunnel; then
  // the connection closes, then the tunnel.
  FLogonForm.reset();
  FLogonOption.reset();
  try {
    FConnection->Disconnect();
  } catch (...) {
    // Going away: the driver connection is dropped either way.
  }
  FSSHConnection->Disconnect();
}

void TDBLogon::OpenTunnel() {
  // Must follow AssignTo: the tunnel forwards to the port the option set on the connection, and
  // the connection is then pointed at the tunnel's local end on 127.0.0.1.
  FSSHConnection->SetRemotePort(FConnection->Port());
  FSSHConnection->Connect();
  FConnection->SetServer("127.0.0.1");
  FConnection->SetPort(FSSHConnection->LocalPort());
}

bool TDBLogon::LogonViaIni(const std::string& fileName, const std::string& section) {
  const std::string sectionKind = SectionDBType(fileName, section);
  // Both names are normalized, so a section saying "PostgreSQL" fits a "Postgres" logon; a section
  // without DBType is accepted for any kind.
  if (!sectionKind.empty() && NormalizeDBType(sectionKind) != NormalizeDBType(FDBType))
    throw ELumbrixError("Can not via ini login database: the section " + section + " of " +
                        fileName + " is for the database kind " + sectionKind + ", not for " +
                        FDBType + ".");
  FLogonOption->LoadFromIniFile(fileName, section);
  FLogonOption->AssignTo(*FConnection, *FSSHConnection);
  if (FLogonOption->UseSSH()) {
    try {
      OpenTunnel();
    } catch (const std::exception& e) {
      throw ELumbrixError("Can not via ini login database " + FConnection->Database() +
                          ". At SSH connect: " + e.what());
    }
  }
  try {
    FConnection->Connect();
  } catch (const std::exception& e) {
    // A tunnel without a database session behind it would only hold a port and a thread.
    FSSHConnection->Disconnect();
    throw ELumbrixError("Can not via ini login database " + FConnection->Database() + ". " +
                        e.what());
  }
  // The state is read before AfterConnect runs, and that value is what is returned.
  const bool connected = FConnection->Connected();
  FLogonOption->AfterConnect(*FConnection);
  return connected;
}

bool TDBLogon::LogonViaCmd(const TNameValueList& params) {
  FLogonOption->LoadFromParams(params);
  FLogonOption->AssignTo(*FConnection, *FSSHConnection);
  try {
    FConnection->Connect();
  } catch (const std::exception& e) {
    throw ELumbrixError("Can not via cmd login database " + FConnection->Database() + ". " +
                        e.what());
  }
  const bool connected = FConnection->Connected();
  FLogonOption->AfterConnect(*FConnection);
  return connected;
}

bool TDBLogon::LogonViaDialog() {
  if (!FLogonForm)
    throw ELumbrixError("There is no logon dialog for the database kind " + FDBType + ".");
  // ShowModal's result is ignored; the connection's state after the dialog decides the return
  // value.
  FLogonForm->SetConnection(FConnection.get());
  FLogonForm->SetUseMode(fumSingleLogon);
  FLogonForm->ShowModal();
  const bool connected = FConnection->Connected();
  FLogonOption->AfterConnect(*FConnection);
  return connected;
}

void TDBLogon::Logoff() {
  FConnection->Disconnect();
  FSSHConnection->Disconnect();
}

bool TDBLogon::IsConnected() const {
  return FConnection->Connected();
}

bool TDBLogon::CheckConnection() {
  // The helper's class comes from the normalized provider name: provider "SQL Server" gives
  // "UMsSqlDBHelper.TMsSqlDBHelper".
  const auto helper = TRttiUtil::CreateAs<TDBHelper>(
      GetDBClassName(NormalizeDBType(FConnection->ProviderName()), "DBHelper"));
  const std::string testSql = helper->GetTestSql();
  bool alive = FConnection->Connected();
  // With no test statement the check rests on the driver's connected flag alone.
  if (alive && !testSql.empty()) {
    try {
      TDBQuery query(FConnection.get());
      query.SetSQL(testSql);
      query.Open();
    } catch (const std::exception& e) {
      Global().Debug(std::string("TDBLogon.CheckConnection: ") + e.what());
      alive = false;
    }
  }
  if (!alive) {
    try {
      // The session may be gone on the server's side while the driver handle still stands.
      FConnection->Disconnect();
    } catch (const std::exception&) {
      // Nothing to roll back on a dead session.
    }
    try {
      // One attempt only; its failure is logged and shown but not raised, so the caller just gets
      // false.
      FConnection->Connect();
    } catch (const std::exception& e) {
      Global().Error(e.what());
      if (TLogonPrompts* prompts = GetLogonPrompts())
        prompts->ShowErrorMessage(e.what());
    }
  }
  return FConnection->Connected();
}

std::string TDBLogon::GetConnectionCaption() const {
  return FLogonOption->GetConnectionCaption(*FConnection);
}

}  // namespace lumbrix

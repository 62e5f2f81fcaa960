#pragma once

#include <string>

#include "db/logon/LogonOption.h"

namespace lumbrix {

// Logon values of a DB2 database: the database (alias) name, the protocol ("TCPIP" or
// "Standard", a catalogued alias), the host and the port.
class TDB2DBLogonOption : public TDBLogonOption {
 public:
  static constexpr const char* kPasswordVariable = "LUMBRIX_DB2_PASSWORD";

  // "Please enter Username.", "Please enter Password.", "Please choose/enter Server.".
  bool Validate() override;
  // db2_username/username, db2_password/password, db2_server/server, db2_protocol/protocol
  // ("Standard" when both are empty), db2_hostname/hostname, db2_port/port, and db2_unicode
  // lower-cased ("False" when absent), db2_array_size and db2_array_mode (the writer's
  // "ArraySize" and "ArrayMode" connection options). The tunnel is never used from the
  // command line.
  // Without a password on the line it comes from the first line of db2_password_file (a
  // file only its owner may read, else an error), else from the environment variable
  // LUMBRIX_DB2_PASSWORD.
  void LoadFromParams(const TNameValueList& params) override;
  std::string GetParamsText() const override;
  void AssignFromConnection(TDBConnection& connection) override;
  // A port or an array size that is not an integer raises "'<text>' is not a valid integer
  // value" before any connect attempt; so does a negative array size.
  void AssignToConnection(TDBConnection& connection) override;
  std::string GetDBType() const override { return "DB2"; }
  // user@database for "Standard", user@host:port:database otherwise.
  std::string GetConnectionCaption(const TDBConnection& connection) const override;

  // The DB2 CLI driver folder kept with the recent servers ("CLIDriverFolder"); reading
  // writes an empty value when there is none yet. The DB2 provider loads the CLI library from
  // this folder; empty means the system's ODBC driver manager.
  static std::string GetCLIDriverFolder();
  static void SaveCLIDriverFolder(const std::string& folder);

  std::string FDatabase;
  std::string FProtocol;
  std::string FHostname;
  std::string FPort;
  // The writer's records per array ("" or "0": the commit interval) and how it sends them
  // ("", "Auto", "Rows" or "Columns"); see TDBConnection.
  std::string FArraySize;
  std::string FArrayMode;

 protected:
  void ReadRegistryValues(TSettingsStore& store) override;
  void WriteRegistryValues(TSettingsStore& store) override;
  void ReadIniValues(const TIniFile& ini, const std::string& section) override;
  void WriteIniValues(TIniFile& ini, const std::string& section) override;
};

}  // namespace lumbrix

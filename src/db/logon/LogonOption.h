#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/RttiUtil.h"
#include "base/StrUtils.h"

namespace lumbrix {

class TDBConnection;
class TIniFile;
class TSettingsStore;
class TSSHConnection;
class TSSHConnectionOption;

// Logon values of one database and their stored forms: a server entry of the settings store
// (the recent-server list under GetRegistryKey), an INI section ("SourceDB", "TargetDB"), and
// name=value command-line parameters. Passwords are stored enciphered (PasswordCipher.h).
class TLogonOption : public TObject {
 public:
  virtual std::string GetRegistryKey() const = 0;
  // False with ErrorMessage() set when a required value is missing.
  virtual bool Validate() = 0;
  // The server entry GetServerKey(caption); a missing entry is created and reads empty.
  void LoadFromRegistry(const std::string& caption);
  void SaveToRegistry(const std::string& caption);
  // The file name is made absolute for reading; saving uses it unchanged.
  virtual void LoadFromIniFile(const std::string& fileName, const std::string& section);
  virtual void SaveToIniFile(const std::string& fileName, const std::string& section);
  virtual std::string GetKindName() const = 0;
  virtual void LoadFromParams(const TNameValueList& params) = 0;
  // The logon as batch-file parameters, beginning with a blank.
  virtual std::string GetParamsText() const = 0;
  virtual std::string GetLogText() const { return {}; }

  std::string GetServerKey(const std::string& caption) const;
  static std::string EncodeServerName(std::string_view caption);
  static std::string DecodeServerName(std::string_view name);
  // Decoded names of the server entries, "LastTime" left out, in store order.
  std::vector<std::string> GetRecentServers() const;
  std::string GetLastServer(const std::string& prefix) const;
  void SetLastServer(const std::string& caption, const std::string& prefix);

  const std::string& Password() const { return FPassword; }
  void SetPassword(const std::string& value) { FPassword = value; }
  bool SavePassword() const { return FSavePassword; }
  void SetSavePassword(bool value) { FSavePassword = value; }
  bool PasswordEncrypted() const { return FPasswordEncrypted; }
  const std::string& ErrorMessage() const { return FErrorMessage; }
  const std::string& UseUnicode() const { return FUseUnicode; }
  void SetUseUnicode(const std::string& value) { FUseUnicode = value; }

 protected:
  // Values of the open server entry, base class first; subclasses call the inherited one.
  virtual void ReadRegistryValues(TSettingsStore& store);
  virtual void WriteRegistryValues(TSettingsStore& store);
  virtual void ReadIniValues(const TIniFile& ini, const std::string& section);
  virtual void WriteIniValues(TIniFile& ini, const std::string& section);

  std::string FPassword;
  bool FSavePassword = false;
  bool FPasswordEncrypted = false;
  std::string FErrorMessage;
  std::string FUseUnicode;
};

// Logon values of a database kind: the user, the optional SSH tunnel, and what the logon
// object needs to configure and describe a connection.
class TDBLogonOption : public TLogonOption {
 public:
  TDBLogonOption();
  ~TDBLogonOption() override;

  std::string GetRegistryKey() const override;
  std::string GetKindName() const override { return GetDBType(); }
  // "DBType: %s, UseSSH: %s, UseUnicode: %s", UseSSH as "-1"/"0".
  std::string GetLogText() const override;
  virtual void AssignFromConnection(TDBConnection& connection) = 0;
  virtual void AssignToConnection(TDBConnection& connection) = 0;
  virtual std::string GetDBType() const = 0;
  // FUseSSH from the tunnel's state, the SSH values, then AssignFromConnection.
  virtual void AssignFrom(TDBConnection& connection, TSSHConnection& ssh);
  // The SSH values to the tunnel, then AssignToConnection.
  virtual void AssignTo(TDBConnection& connection, TSSHConnection& ssh);
  // Called once when the logon object is made, and after each logon.
  virtual void InitConnection(TDBConnection&) {}
  virtual void AfterConnect(TDBConnection&) {}
  virtual std::string GetConnectionCaption(const TDBConnection& connection) const;

  bool UseSSH() const { return FUseSSH; }
  void SetUseSSH(bool value) { FUseSSH = value; }
  TSSHConnectionOption& SSHOption() { return *FSSHOption; }
  const std::string& Username() const { return FUsername; }
  void SetUsername(const std::string& value) { FUsername = value; }

 protected:
  void ReadRegistryValues(TSettingsStore& store) override;
  void WriteRegistryValues(TSettingsStore& store) override;
  void ReadIniValues(const TIniFile& ini, const std::string& section) override;
  void WriteIniValues(TIniFile& ini, const std::string& section) override;

  bool FUseSSH = false;
  std::unique_ptr<TSSHConnectionOption> FSSHOption;
  std::string FUsername;
};

// user@server:port:database, each part only when set, without a trailing ":".
std::string GetConnectionText(const TDBConnection& connection);

// "True"/"1"/"-1" (any case, any non-zero number) read as true.
bool UseUnicodeIsTrue(std::string_view value);

}  // namespace lumbrix

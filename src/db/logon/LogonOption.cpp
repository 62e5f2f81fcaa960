/*
 * Shared logon machinery: recent servers and their values in the settings store under a per-kind
 * key, INI sections, and copying values between the option, a connection and an SSH tunnel. The
 * base option stores the password and encrypts it on every write; the database option adds Unicode
 * and SSH values and routes through the kind-specific virtuals. Each store access opens its own
 * key, and each server's values live under a sub-key named after its encoded caption.
 */
#include "db/logon/LogonOption.h"

#include <filesystem>

#include "base/IniFile.h"
#include "base/SettingsStore.h"
#include "db/access/DBConnection.h"
#include "db/logon/PasswordCipher.h"
#include "db/logon/SSHConnection.h"
#include "db/logon/SSHConnectionOption.h"
#include "db/logon/StoredValues.h"

namespace lumbrix {

namespace {

// Every access opens its key with creation allowed, so reading creates a missing key.
void OpenStoreKey(TSettingsStore& store, const std::string& key) {
  if (!store.OpenKey("\\" + key, true))
    throw ERegistryException("Failed to open the settings key " + key);
}

}  // namespace

// "True" in any case is true; otherwise any nonzero number is true, so "-1" is true and "False",
// "" or "0" are false.
bool UseUnicodeIsTrue(std::string_view value) {
  const std::string text = Trim(value);
  if (SameText(text, "true"))
    return true;
  return StrToInt64Def(text, 0) != 0;
}

std::string GetConnectionText(const TDBConnection& connection) {
  // Each part is added only when set, with its separator; for user, host, port 5432 and no
  // database, the text "user@host:5432:" loses its trailing ':'.
  std::string text;
  if (!connection.Username().empty())
    text += connection.Username() + "@";
  if (!connection.Server().empty())
    text += connection.Server() + ":";
  if (connection.Port() > 0)
    text += std::to_string(connection.Port()) + ":";
  text += connection.Database();
  if (!text.empty() && text.back() == ':')
    text.pop_back();
  return text;
}

// ---------------------------------------------------------------------------------------
// TLogonOption

std::string TLogonOption::EncodeServerName(std::string_view caption) {
  // A backslash would open a sub-key, so each one becomes "//": HOST\INST is stored as HOST//INST.
  return ReplaceAll(caption, "\\", "//");
}

std::string TLogonOption::DecodeServerName(std::string_view name) {
  // Both "//" and "_$slash$_" read back as a backslash.
  return ReplaceAll(ReplaceAll(name, "//", "\\"), "_$slash$_", "\\");
}

std::string TLogonOption::GetServerKey(const std::string& caption) const {
  return GetRegistryKey() + "\\" + EncodeServerName(caption);
}

std::vector<std::string> TLogonOption::GetRecentServers() const {
  TSettingsStore store;
  OpenStoreKey(store, GetRegistryKey());
  std::vector<std::string> servers;
  // Every sub-key except "LastTime" is taken as a server.
  for (const std::string& name : store.GetKeyNames())
    if (name != "LastTime")
      servers.push_back(DecodeServerName(name));
  return servers;
}

std::string TLogonOption::GetLastServer(const std::string& prefix) const {
  TSettingsStore store;
  OpenStoreKey(store, GetRegistryKey());
  // The prefix picks the slot: "Source" reads LastSourceServer, and "" reads LastServer.
  return store.ReadString("Last" + prefix + "Server");
}

void TLogonOption::SetLastServer(const std::string& caption, const std::string& prefix) {
  TSettingsStore store;
  OpenStoreKey(store, GetRegistryKey());
  store.WriteString("Last" + prefix + "Server", caption);
}

void TLogonOption::LoadFromRegistry(const std::string& caption) {
  TSettingsStore store;
  OpenStoreKey(store, GetServerKey(caption));
  ReadRegistryValues(store);
}

void TLogonOption::SaveToRegistry(const std::string& caption) {
  TSettingsStore store;
  OpenStoreKey(store, GetServerKey(caption));
  WriteRegistryValues(store);
}

void TLogonOption::LoadFromIniFile(const std::string& fileName, const std::string& section) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(fileName, ec);
  // Relative names are made absolute when possible, as DBLogon does for the same file.
  TMyIniFile ini(ec ? fileName : absolute.string());
  ReadIniValues(ini, section);
}

void TLogonOption::SaveToIniFile(const std::string& fileName, const std::string& section) {
  TIniFile ini(fileName);
  // Writes are held and flushed once by UpdateFile.
  ini.SetAutoUpdate(false);
  WriteIniValues(ini, section);
  ini.UpdateFile();
}

void TLogonOption::ReadRegistryValues(TSettingsStore& store) {
  FSavePassword = ReadStoredBool(store, "Save Password", false);
  FPasswordEncrypted = ReadStoredBool(store, "PasswordEncrypted", false);
  FPassword = store.ReadString("Password");
  // Only a flagged, non-empty value is decrypted; an unflagged one is taken as plain text.
  if (FPasswordEncrypted && !FPassword.empty())
    FPassword = DecryptPassword(FPassword);
}

void TLogonOption::WriteRegistryValues(TSettingsStore& store) {
  store.WriteBool("Save Password", FSavePassword);
  // The flag is always written as true because the value below is encrypted; a password that is
  // not to be saved is written empty.
  store.WriteBool("PasswordEncrypted", true);
  store.WriteString(
      "Password", FSavePassword && !FPassword.empty() ? EncryptPassword(FPassword) : std::string());
}

void TLogonOption::ReadIniValues(const TIniFile& ini, const std::string& section) {
  // The INI key is "SavePassword", without the space the store's name has.
  FSavePassword = ini.ReadBool(section, "SavePassword", false);
  FPasswordEncrypted = ini.ReadBool(section, "PasswordEncrypted", false);
  FPassword = ini.ReadString(section, "Password", "");
  if (FPasswordEncrypted && !FPassword.empty())
    FPassword = DecryptPassword(FPassword);
}

// An INI logon serves unattended runs, which cannot ask: the password is stored whatever
// SavePassword says.
void TLogonOption::WriteIniValues(TIniFile& ini, const std::string& section) {
  ini.WriteBool(section, "SavePassword", FSavePassword);
  ini.WriteBool(section, "PasswordEncrypted", true);
  ini.WriteString(section, "Password",
                  FPassword.empty() ? std::string() : EncryptPassword(FPassword));
}

// ---------------------------------------------------------------------------------------
// TDBLogonOption

TDBLogonOption::TDBLogonOption() : FSSHOption(std::make_unique<TSSHConnectionOption>()) {}

TDBLogonOption::~TDBLogonOption() = default;

std::string TDBLogonOption::GetRegistryKey() const {
  std::string kind = GetDBType();
  // These two kinds use short names in the list key, so "PostgreSQL" gives a key ending in
  // PostgresList.
  if (kind == "PostgreSQL")
    kind = "Postgres";
  else if (kind == "SQL Server")
    kind = "SqlServer";
  return "Software\\Corvane\\" + kind + "List";
}

std::string TDBLogonOption::GetLogText() const {
  // UseSSH is logged as -1 or 0, and UseUnicode as its raw text.
  return "DBType: " + GetDBType() + ", UseSSH: " + (FUseSSH ? "-1" : "0") +
         ", UseUnicode: " + FUseUnicode;
}

void TDBLogonOption::AssignFrom(TDBConnection& connection, TSSHConnection& ssh) {
  // The tunnel counts as used only when it is connected at the moment of the copy.
  FUseSSH = ssh.Connected();
  FSSHOption->AssignFrom(ssh);
  AssignFromConnection(connection);
}

void TDBLogonOption::AssignTo(TDBConnection& connection, TSSHConnection& ssh) {
  // Tunnel values are assigned first, then the kind's connection values.
  FSSHOption->AssignTo(ssh);
  AssignToConnection(connection);
}

std::string TDBLogonOption::GetConnectionCaption(const TDBConnection& connection) const {
  return GetConnectionText(connection);
}

void TDBLogonOption::ReadRegistryValues(TSettingsStore& store) {
  TLogonOption::ReadRegistryValues(store);
  // A missing value gives "0" rather than "False"; both read as false through UseUnicodeIsTrue.
  if (store.ValueExists("UseUnicode"))
    FUseUnicode = store.ReadBool("UseUnicode") ? "True" : "False";
  else
    FUseUnicode = "0";
  FUseSSH = ReadStoredBool(store, "UseSSH", false);
  // SSH values are read only when UseSSH is set; otherwise FSSHOption keeps what it already held.
  if (FUseSSH)
    FSSHOption->LoadFromRegistry(store);
}

void TDBLogonOption::WriteRegistryValues(TSettingsStore& store) {
  TLogonOption::WriteRegistryValues(store);
  // Text such as "true" or "1" is stored as a boolean.
  store.WriteBool("UseUnicode", UseUnicodeIsTrue(FUseUnicode));
  store.WriteBool("UseSSH", FUseSSH);
  if (FUseSSH)
    FSSHOption->SaveToRegistry(store);
}

void TDBLogonOption::ReadIniValues(const TIniFile& ini, const std::string& section) {
  TLogonOption::ReadIniValues(ini, section);
  FUseUnicode = ini.ReadBool(section, "UseUnicode", false) ? "True" : "False";
  FUseSSH = ini.ReadBool(section, "UseSSH", false);
  if (FUseSSH)
    FSSHOption->LoadFromIniFile(ini, section);
}

void TDBLogonOption::WriteIniValues(TIniFile& ini, const std::string& section) {
  TLogonOption::WriteIniValues(ini, section);
  ini.WriteBool(section, "UseUnicode", UseUnicodeIsTrue(FUseUnicode));
  ini.WriteBool(section, "UseSSH", FUseSSH);
  // Written so that ReadLogonDBType and LogonViaIni can later tell which kind the section is for.
  ini.WriteString(section, "DBType", GetDBType());
  if (FUseSSH)
    FSSHOption->SaveToIniFile(ini, section);
}

}  // namespace lumbrix

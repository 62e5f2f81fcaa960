/*
 * Copies the SSH tunnel values between a TSSHConnection and their stored forms: a server entry of
 * the settings store and an INI section, both under the same SSH* names. Passwords are written
 * enciphered, with SSHPasswordEncrypted always written as true. Loading deciphers only when that
 * flag is set, so a password stored without it is read as plain text.
 */
#include "db/logon/SSHConnectionOption.h"

#include "base/IniFile.h"
#include "base/SettingsStore.h"
#include "db/logon/PasswordCipher.h"
#include "db/logon/SSHConnection.h"
#include "db/logon/StoredValues.h"

namespace lumbrix {

// The save flag is not part of the connection and keeps its current value.
void TSSHConnectionOption::AssignFrom(const TSSHConnection& ssh) {
  FSSHHost = ssh.HostName();
  FSSHPort = ssh.Port();
  FSSHUserName = ssh.User();
  FSSHPassword = ssh.Password();
}

void TSSHConnectionOption::AssignTo(TSSHConnection& ssh) const {
  ssh.SetHostName(FSSHHost);
  ssh.SetPort(FSSHPort);
  ssh.SetUser(FSSHUserName);
  ssh.SetPassword(FSSHPassword);
}

void TSSHConnectionOption::LoadFromRegistry(TSettingsStore& store) {
  FSSHHost = store.ReadString("SSHHost");
  // A missing port reads as 22.
  FSSHPort = ReadStoredInteger(store, "SSHPort", 22);
  FSSHUserName = store.ReadString("SSHUserName");
  FSSHSavePassword = ReadStoredBool(store, "SSHSavePassword", false);
  FSSHPasswordEncrypted = ReadStoredBool(store, "SSHPasswordEncrypted", false);
  FSSHPassword = store.ReadString("SSHPassword");
  // An empty password is never deciphered. Text that is not whole hex blocks makes DecryptPassword
  // raise.
  if (FSSHPasswordEncrypted && !FSSHPassword.empty())
    FSSHPassword = DecryptPassword(FSSHPassword);
}

void TSSHConnectionOption::SaveToRegistry(TSettingsStore& store) const {
  store.WriteString("SSHHost", FSSHHost);
  store.WriteInteger("SSHPort", FSSHPort);
  store.WriteString("SSHUserName", FSSHUserName);
  store.WriteBool("SSHSavePassword", FSSHSavePassword);
  // Always true, because any non-empty password written below is enciphered.
  store.WriteBool("SSHPasswordEncrypted", true);
  // Without SSHSavePassword an empty string is written, and that reads back as an empty password.
  store.WriteString("SSHPassword", FSSHSavePassword && !FSSHPassword.empty()
                                       ? EncryptPassword(FSSHPassword)
                                       : std::string());
}

void TSSHConnectionOption::LoadFromIniFile(const TIniFile& ini, const std::string& section) {
  FSSHHost = ini.ReadString(section, "SSHHost", "");
  FSSHPort = ini.ReadInteger(section, "SSHPort", 22);
  FSSHUserName = ini.ReadString(section, "SSHUserName", "");
  FSSHSavePassword = ini.ReadBool(section, "SSHSavePassword", false);
  FSSHPasswordEncrypted = ini.ReadBool(section, "SSHPasswordEncrypted", false);
  FSSHPassword = ini.ReadString(section, "SSHPassword", "");
  if (FSSHPasswordEncrypted && !FSSHPassword.empty())
    FSSHPassword = DecryptPassword(FSSHPassword);
}

// A session file carries its own logon for unattended runs, so the SSH password is stored
// whatever SSHSavePassword says.
void TSSHConnectionOption::SaveToIniFile(TIniFile& ini, const std::string& section) const {
  ini.WriteString(section, "SSHHost", FSSHHost);
  ini.WriteInteger(section, "SSHPort", FSSHPort);
  ini.WriteString(section, "SSHUserName", FSSHUserName);
  ini.WriteBool(section, "SSHSavePassword", FSSHSavePassword);
  ini.WriteBool(section, "SSHPasswordEncrypted", true);
  ini.WriteString(section, "SSHPassword",
                  FSSHPassword.empty() ? std::string() : EncryptPassword(FSSHPassword));
}

}  // namespace lumbrix

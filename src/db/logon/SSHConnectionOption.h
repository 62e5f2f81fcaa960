#pragma once

#include <string>

namespace lumbrix {

class TIniFile;
class TSettingsStore;
class TSSHConnection;

// The SSH tunnel of a logon. The password is kept in clear here and enciphered when stored.
class TSSHConnectionOption {
 public:
  void AssignFrom(const TSSHConnection& ssh);
  void AssignTo(TSSHConnection& ssh) const;
  // Values of the open server entry of the store.
  void LoadFromRegistry(TSettingsStore& store);
  void SaveToRegistry(TSettingsStore& store) const;
  void LoadFromIniFile(const TIniFile& ini, const std::string& section);
  void SaveToIniFile(TIniFile& ini, const std::string& section) const;

  std::string FSSHHost;
  int FSSHPort = 22;
  std::string FSSHUserName;
  bool FSSHSavePassword = false;
  std::string FSSHPassword;
  bool FSSHPasswordEncrypted = false;
};

}  // namespace lumbrix

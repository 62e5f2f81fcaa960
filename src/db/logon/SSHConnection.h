#pragma once

#include <memory>
#include <string>

namespace lumbrix {

// An SSH tunnel to a database server: password logon to the SSH host, a listener on
// 127.0.0.1:LocalPort(), and for every accepted client a "direct-tcpip" channel to
// HostName():RemotePort() (the database is reached on the SSH host itself).
//
// Host keys are checked against a key store ("known_hosts") in the per-user data folder. An
// unknown key is put to the user through TLogonPrompts; without prompts (the command-line
// mode) it is refused. A key that differs from the stored one is always refused.
//
// The forwarding runs in one worker thread that owns the SSH session from Connect until
// Disconnect stops and joins it. The other operations are for the main thread only.
class TSSHConnection {
 public:
  // Creates the key store's folder; failure raises "Cannot create \"<folder>\"".
  TSSHConnection();
  ~TSSHConnection();
  TSSHConnection(const TSSHConnection&) = delete;
  TSSHConnection& operator=(const TSSHConnection&) = delete;

  static constexpr int kFirstLocalPort = 4217;
  static constexpr int kPortChecks = 20;

  const std::string& HostName() const { return FHostName; }
  void SetHostName(const std::string& value) { FHostName = value; }
  int Port() const { return FPort; }
  void SetPort(int value) { FPort = value; }
  const std::string& User() const { return FUser; }
  void SetUser(const std::string& value) { FUser = value; }
  const std::string& Password() const { return FPassword; }
  void SetPassword(const std::string& value) { FPassword = value; }
  const std::string& Authentication() const { return FAuthentication; }
  int LocalPort() const { return FLocalPort; }
  void SetLocalPort(int value) { FLocalPort = value; }
  int RemotePort() const { return FRemotePort; }
  void SetRemotePort(int value) { FRemotePort = value; }
  const std::string& KeyStoreFile() const { return FKeyStoreFile; }

  // Logs on to the SSH host, checks its key, finds a free local port and starts forwarding.
  void Connect();
  // Stops forwarding (joins the worker) and closes the SSH session; harmless when closed.
  void Disconnect();
  // True while the tunnel forwards.
  bool Connected() const;

  // Advances LocalPort() past listening ports; after 20 busy ports raises
  // "Can not use SSH tunneling: bing listen port error.".
  void FindFreeLocalPort();
  // Whether something accepts connections on 127.0.0.1:port.
  static bool IsPortListening(int port);

 private:
  struct TTunnel;

  std::string FHostName;
  int FPort = 0;
  std::string FUser;
  std::string FAuthentication = "Password";
  std::string FPassword;
  int FLocalPort = kFirstLocalPort;
  int FRemotePort = 0;
  std::string FKeyStoreFile;
  std::unique_ptr<TTunnel> FTunnel;
};

}  // namespace lumbrix

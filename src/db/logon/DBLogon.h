#pragma once

#include <memory>
#include <string>

#include "base/RttiUtil.h"
#include "base/StrUtils.h"

namespace lumbrix {

class TDBConnection;
class TDBLogonForm;
class TDBLogonOption;
class TSSHConnection;

// The logon of one database kind: owns the connection, the logon values, the SSH tunnel and
// (when the user-interface library provides one) the logon dialog. Main thread only.
class TDBLogon : public TObject {
 public:
  // kind: a database kind such as "DB2" or "Sqlite". Raises the class registry's messages when
  // the kind's logon option is not registered.
  explicit TDBLogon(const std::string& kind);
  ~TDBLogon() override;

  const std::string& DBType() const { return FDBType; }

  // Loads the section and connects (through the tunnel when it says UseSSH). A section whose
  // DBType names another kind is refused. Failures raise "Can not via ini login database ..."
  bool LogonViaIni(const std::string& fileName, const std::string& section);
  // Connects from name=value parameters, never through a tunnel. Failures raise
  // "Can not via cmd login database ..."
  bool LogonViaCmd(const TNameValueList& params);
  // Shows the kind's logon dialog; raises when the program has none (command-line mode).
  bool LogonViaDialog();
  // Disconnects the connection, then the tunnel.
  void Logoff();
  bool IsConnected() const;
  // Runs the kind's test query (or checks the state) and reconnects once when the session is
  // gone; a failed reconnect is shown through TLogonPrompts. Returns the connected state.
  bool CheckConnection();
  std::string GetConnectionCaption() const;

  TDBLogonOption& GetLogonOption() { return *FLogonOption; }
  TDBConnection& GetConnection() { return *FConnection; }
  TSSHConnection& GetSSHConnection() { return *FSSHConnection; }
  // Null when no logon dialog is registered for the kind.
  TDBLogonForm* GetLogonForm() { return FLogonForm.get(); }

 private:
  void OpenTunnel();

  std::string FDBType;
  std::unique_ptr<TDBConnection> FConnection;
  std::unique_ptr<TSSHConnection> FSSHConnection;
  std::unique_ptr<TDBLogonOption> FLogonOption;
  std::unique_ptr<TDBLogonForm> FLogonForm;
};

// The database kind a logon asks for: the "DBType" key of an INI logon section, or the
// command-line parameter "dbtype"; "DB2" when they name none.
std::string ReadLogonDBType(const std::string& fileName, const std::string& section);
std::string LogonDBTypeOfParams(const TNameValueList& params);

}  // namespace lumbrix

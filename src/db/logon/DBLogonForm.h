#pragma once

#include <string>

#include "base/RttiUtil.h"

namespace lumbrix {

class TDBConnection;
class TDBLogonOption;
class TSSHConnection;

enum TFormUseMode { fumSingleLogon, fumSourceLogon, fumDestLogon };

// What the logon object asks of a logon dialog. The user-interface library registers one
// class per database kind under GetDBClassName(kind, "LogonForm"); the core never shows it
// itself. The dialog loads and saves recent servers, connects (opening the tunnel first when
// asked), and logs the option's GetLogText. Nothing handed to it is owned.
class TDBLogonForm : public TObject {
 public:
  virtual void SetSSHConnection(TSSHConnection* ssh) = 0;
  virtual void SetLogonOption(TDBLogonOption* option) = 0;
  virtual void SetConnection(TDBConnection* connection) = 0;
  virtual void SetUseMode(TFormUseMode mode) = 0;
  // Modal; true when the user logged on.
  virtual bool ShowModal() = 0;
  // The database kind the user chose in the dialog instead of the form's own, empty when
  // none. The dialog then closes without logging on; the caller makes that kind the
  // destination's (TDBConvertApp::ReplaceDestDBType) and shows the new kind's dialog.
  virtual std::string RequestedDBType() const { return {}; }
};

}  // namespace lumbrix

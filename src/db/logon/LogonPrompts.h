#pragma once

#include <string>

namespace lumbrix {

// The questions and messages of logging on that need a person: the user-interface library
// installs an implementation for the interactive mode; without one (the command-line mode)
// every question is answered "no" and messages go to the "Global" log only.
class TLogonPrompts {
 public:
  virtual ~TLogonPrompts() = default;
  // OK/Cancel confirmation of a server's unknown host key; true accepts and stores the key.
  virtual bool ConfirmUnknownHostKey(const std::string& message) = 0;
  // A message box with the error text (a failed reconnect in CheckConnection).
  virtual void ShowErrorMessage(const std::string& message) = 0;
};

// Not owned; null removes the prompts. Installed by InstallUserInterface. Main thread only.
void SetLogonPrompts(TLogonPrompts* prompts);
TLogonPrompts* GetLogonPrompts();

}  // namespace lumbrix

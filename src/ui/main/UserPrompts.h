#pragma once

#include <string>

#include "db/logon/LogonPrompts.h"
#include "session/SessionPrompt.h"

namespace lumbrix::ui {

// The logon questions as message boxes over the active window.
class TMessageBoxLogonPrompts : public TLogonPrompts {
 public:
  bool ConfirmUnknownHostKey(const std::string& message) override;
  void ShowErrorMessage(const std::string& message) override;
};

// Saving a session: message boxes and the desktop's save dialog.
class TMessageBoxSessionPrompt : public TSessionPrompt {
 public:
  bool AskYesNo(const std::string& message) override;
  void ShowMessage(const std::string& message) override;
  TSessionSaveChoice AskSaveFileName(const TSessionSaveRequest& request,
                                     std::string& fileName) override;
  void MakeBatchFile(const std::string& sessionFileName) override;
};

// The errors collected during a run, in a dialog titled with `title`.
void ShowExceptionReport(const std::string& title, const std::string& errors);

// Said where a dialog of a later version would open.
void ShowNotAvailableYet(const std::string& what);

// "1 To 1 Json Import Session (*.jif)|*.jif" to "1 To 1 Json Import Session (*.jif)".
std::string QtFilterOf(const std::string& filter);

}  // namespace lumbrix::ui

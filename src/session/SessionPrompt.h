#pragma once

#include <string>

namespace lumbrix {

// What the "Save Session" dialog is shown with.
struct TSessionSaveRequest {
  std::string FileName;
  std::string Filter;
  std::string DefaultExt;
  std::string Description;
};

enum class TSessionSaveChoice { Ok, Cancel, SaveAndMakeBatchFile };

// The questions that saving a session asks the user. The user-interface library answers
// them with message boxes and dialogs; tests answer them from a script.
class TSessionPrompt {
 public:
  TSessionPrompt() = default;
  virtual ~TSessionPrompt() = default;
  TSessionPrompt(const TSessionPrompt&) = delete;
  TSessionPrompt& operator=(const TSessionPrompt&) = delete;

  // A Yes/No question; true for "Yes".
  virtual bool AskYesNo(const std::string& message) = 0;
  // A message shown while the save dialog stays open.
  virtual void ShowMessage(const std::string& message) = 0;
  // Shows the save dialog (again after a message); `fileName` holds the entered name.
  virtual TSessionSaveChoice AskSaveFileName(const TSessionSaveRequest& request,
                                             std::string& fileName) = 0;
  // Opens the logon batch-file dialog for a saved session file.
  virtual void MakeBatchFile(const std::string& sessionFileName) = 0;
};

// The process's session prompt, asked by every session manager. Not owned; null removes it.
// Installed by InstallUserInterface. Main thread only.
void SetSessionPrompt(TSessionPrompt* prompt);
TSessionPrompt* GetSessionPrompt();

// The wizard pages of a session, as the save/load agent sees them.
class TSessionFormMapper {
 public:
  TSessionFormMapper() = default;
  virtual ~TSessionFormMapper() = default;
  TSessionFormMapper(const TSessionFormMapper&) = delete;
  TSessionFormMapper& operator=(const TSessionFormMapper&) = delete;

  virtual void CopyToSession() = 0;
  virtual void CopyFromSession() = 0;
  // Shows its own messages; false keeps the wizard open.
  virtual bool ValidatePages() = 0;
};

}  // namespace lumbrix

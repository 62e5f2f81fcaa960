/*
 * Saves sessions through the process's session prompt. TSessionSaver decides whether a changed
 * session should be saved, and it runs the save dialog, checking and creating the chosen file.
 * TSessionManager wraps each save in a fresh saver and opens the batch-file dialog afterwards when
 * the user asked for it. TConvertSessionSaveLoadAgent moves data between a wizard's pages and the
 * session around those saves, copying page values into the session before asking so the changed
 * flag reflects the pages.
 */
#include "session/SessionManager.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/Errors.h"
#include "base/Log.h"
#include "base/SafeFile.h"
#include "base/StrUtils.h"
#include "base/UserFolders.h"

namespace lumbrix {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// TSessionSaver

bool TSessionSaver::NeedSave() {
  // Short-circuits: a blank or unchanged session never reaches the question, so no prompt is shown
  // for it.
  return !FSession.IsBlank() && FSession.IsModified() && AskSave();
}

bool TSessionSaver::AskSave() {
  std::string name;
  FSession.GetDisplayName(name);
  return FPrompt.AskYesNo("Save changed session now?\r\n" + name);
}

std::string TSessionSaver::CheckFileName(const std::string& entered) {
  std::string name = Trim(entered);
  if (name.empty()) {
    FPrompt.ShowMessage("Please choose/enter Sessoin file.");
    return {};
  }
  // A name with no slash counts as bare; with default extension jif, "my session" becomes
  // <documents>/Lumbrix/my_session.jif after the steps below.
  if (name.find('/') == std::string::npos) {
    const std::string folder = GetDocumentsFolder() + "/Lumbrix";
    std::error_code ec;
    // A failure to make the folder is not shown here; the exclusive create below then fails and
    // reports it.
    fs::create_directories(folder, ec);
    name = folder + "/" + ReplaceAll(name, " ", "_");
  }
  if (fs::path(name).extension().empty())
    name += "." + FSession.DefaultExt();
  std::error_code ec;
  // An existing file or link is left as it is and returned; only an absent name is created, empty,
  // to prove it can be written.
  if (!fs::exists(fs::symlink_status(name, ec))) {
    // Created exclusively: a link that leads nowhere must not plant the file elsewhere.
    const int created = OpenOutputFile(name, TOutputOpen::CreateNew, 0666);
    if (created >= 0)
      ::close(created);
    if (created < 0) {
      const std::string reason = OutputFileErrorText(errno);
      FPrompt.ShowMessage("Can not create Session file \"" + name + "\": " + reason +
                          ", please select another file.");
      return {};
    }
  }
  return name;
}

void TSessionSaver::SaveAs() {
  std::string display;
  FSession.GetDisplayName(display);
  const TSessionSaveRequest request{FSession.FileName(), FSession.Filter(), FSession.DefaultExt(),
                                    "Save Session (" + ReplaceAll(display, "\r\n", "  ") + ")"};
  // Kept across rounds, so after a message the dialog reopens with what the user typed.
  std::string entered = FSession.FileName();
  for (;;) {
    const TSessionSaveChoice choice = FPrompt.AskSaveFileName(request, entered);
    if (choice == TSessionSaveChoice::Cancel)
      return;
    const std::string name = CheckFileName(entered);
    if (name.empty())
      continue;
    FSession.SaveToFile(name);
    MakeBatchFile = choice == TSessionSaveChoice::SaveAndMakeBatchFile;
    return;
  }
}

// ---------------------------------------------------------------------------------------
// TSessionManager

bool TSessionManager::ConfirmSave(TTaskSession& session) {
  TSessionPrompt* prompt = Prompt();
  if (!prompt)
    return false;
  return TSessionSaver(session, *prompt).NeedSave();
}

bool TSessionManager::SaveSession(TTaskSession& session) {
  TSessionPrompt* prompt = Prompt();
  if (!prompt)
    return false;
  TSessionSaver saver(session, *prompt);
  saver.SaveAs();
  std::error_code ec;
  // Checked after the dialog whatever the choice, so a cancel on a session whose file already
  // exists still returns true.
  const bool exists = !session.FileName().empty() && fs::exists(session.FileName(), ec);
  if (saver.MakeBatchFile && exists)
    prompt->MakeBatchFile(session.FileName());
  return exists;
}

// ---------------------------------------------------------------------------------------
// TConvertSessionSaveLoadAgent

bool TConvertSessionSaveLoadAgent::SaveIfChanged() {
  try {
    FMapper.CopyToSession();
    // Not saving lets the wizard close.
    if (!FManager.ConfirmSave(FSession))
      return true;
    const bool valid = FMapper.ValidatePages();
    // The save's own result is not used: only valid pages decide whether the wizard may close.
    if (valid)
      FManager.SaveSession(FSession);
    return valid;
  } catch (const std::exception& e) {
    // Closing the wizard must not fail on a save that could not be done.
    TLog::GetLogger("Global").Debug("SaveIfChanged: " + std::string(e.what()));
    return true;
  }
}

bool TConvertSessionSaveLoadAgent::SaveNow() {
  // Validation comes before copying, so invalid page values never reach the session.
  if (!FMapper.ValidatePages())
    return false;
  FMapper.CopyToSession();
  return FManager.SaveSession(FSession);
}

void TConvertSessionSaveLoadAgent::LoadSessionFile(const std::string& fileName) {
  FSession.LoadFromFile(fileName);
  FMapper.CopyFromSession();
}

}  // namespace lumbrix

#pragma once

#include <string>

#include "session/ConvertSession.h"
#include "session/SessionPrompt.h"

namespace lumbrix {

// One save of one session: whether to save, and the "Save Session" dialog.
class TSessionSaver {
 public:
  TSessionSaver(TTaskSession& session, TSessionPrompt& prompt)
      : FSession(session), FPrompt(prompt) {}

  // Not blank, changed, and the user says "Yes".
  bool NeedSave();
  // "Save changed session now?" + CR LF + the display name.
  bool AskSave();
  // Runs the dialog until the user cancels or a usable name is given, then saves. A bare
  // name goes into the folder "Lumbrix" of the documents folder, with blanks made "_"; a
  // name without extension gets the default one.
  void SaveAs();

  // Set when the user chose "Save && Make Batch File".
  bool MakeBatchFile = false;

 private:
  // The name to save under, or empty text after a message (the dialog stays open).
  std::string CheckFileName(const std::string& entered);

  TTaskSession& FSession;
  TSessionPrompt& FPrompt;
};

// The application's saving of sessions. It asks the process's session prompt at the moment
// of asking, so a prompt installed after the application object was made is used too;
// without one nothing is asked and nothing is saved.
class TSessionManager {
 public:
  TSessionPrompt* Prompt() const { return GetSessionPrompt(); }

  bool ConfirmSave(TTaskSession& session);
  // True when the session's file exists afterwards. After "Save && Make Batch File" the
  // batch-file dialog opens for the file.
  bool SaveSession(TTaskSession& session);
};

// Saving and loading from a wizard: knows the session and the wizard's pages (not owned).
class TConvertSessionSaveLoadAgent {
 public:
  TConvertSessionSaveLoadAgent(TTaskSession& session, TSessionFormMapper& mapper,
                               TSessionManager& manager)
      : FSession(session), FMapper(mapper), FManager(manager) {}

  // When the wizard closes: true lets it close. Errors on the way are swallowed (true).
  bool SaveIfChanged();
  // The wizard's save button: true when the session's file exists afterwards.
  bool SaveNow();
  void LoadSessionFile(const std::string& fileName);

 private:
  TTaskSession& FSession;
  TSessionFormMapper& FMapper;
  TSessionManager& FManager;
};

}  // namespace lumbrix

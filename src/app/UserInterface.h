#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/RttiUtil.h"

namespace lumbrix {

class TLogonBatchOptions;
class TLogonPrompts;
class TLumbrin;
class TSessionPrompt;

// A class of the user-interface library that the core creates by its registered name.
struct TWindowClass {
  std::string QualifiedName;
  TRttiUtil::TCreator Creator;
};

// Everything the user-interface library installs in the core, which never asks the user
// anything itself. The command line installs nothing; each member says what the program does
// without it. Prompt objects are not owned and must outlive the installation. Every member
// is asked on the main thread. Each member has an initializer so that a designated
// initializer may name only the hooks it scripts.
struct TUserInterfaceHooks {
  // The desktop program: creates the Qt application and the main window, runs the event loop
  // and returns the exit code. Asked by TLumbrin::RunInteractive when the program starts
  // without arguments. Absent: a line on standard error and exit code 1.
  std::function<int(TLumbrin& app)> InteractiveRunner{};

  // Shows an error to the user: an application object that could not be created, or an error
  // that escaped an event of the interactive run (TApp::ReportError). Also asked before the
  // windows exist and after they are gone. Absent: the message goes to standard error.
  std::function<void(const std::string& message)> ErrorReporter{};

  // Shows the Error lines logged during a session run of the interactive mode, under a title
  // ("Convert Has Exception."), once the run ends. Absent: they are only in the log files.
  std::function<void(const std::string& title, const std::string& errors)> ExceptionReporter{};

  // Saving a session: "Save changed session now?", the save dialog and its messages, and the
  // batch-file dialog after "Save && Make Batch File". Asked by the application's session
  // manager, also when the application object was made before the installation. Absent:
  // nothing is asked and nothing is saved.
  TSessionPrompt* SessionPrompt = nullptr;

  // Logging on: the confirmation of an unknown SSH host key and the message of a failed
  // reconnect. Absent: unknown host keys are refused with an error, and the reconnect's
  // message goes to the "Global" log only.
  TLogonPrompts* LogonPrompts = nullptr;

  // The "Create Batch File" dialog over the options of the logons in use, with the session
  // file preset when not empty (TLogonBatchFileCreator::ShowDialog). Absent: nothing happens.
  std::function<void(TLogonBatchOptions& options, const std::string& sessionFile)>
      BatchFileDialog{};

  // Processes pending window messages between the rows of a run, at most every
  // TIterativeConverter::kPumpIntervalMs; the stop button is served there. An error it raises
  // fails the item in progress. Absent: nothing runs between rows.
  std::function<void()> ProcessMessages{};

  // Registered by name while the interface is installed and unregistered with it: the logon
  // dialogs (TDBLogonForm) under GetDBClassName(kind, "LogonForm"). A logon object creates its
  // dialog when it is made, which can be before the Qt application exists and in a
  // command-line run, so a dialog class must create its widgets only when shown. Absent: there
  // is no logon dialog, and logging on through one raises.
  std::vector<TWindowClass> WindowClasses{};
};

// Puts the hooks in place, replacing those of an earlier installation.
void InstallUserInterface(const TUserInterfaceHooks& hooks);
// Back to the command-line behaviour; harmless when nothing is installed.
void RemoveUserInterface();
// The installed hooks, all absent when none are; the application classes ask them here.
const TUserInterfaceHooks& InstalledUserInterface();

// Installs the hooks for its lifetime (tests script the user with it).
class TUserInterfaceGuard {
 public:
  explicit TUserInterfaceGuard(const TUserInterfaceHooks& hooks);
  ~TUserInterfaceGuard();
  TUserInterfaceGuard(const TUserInterfaceGuard&) = delete;
  TUserInterfaceGuard& operator=(const TUserInterfaceGuard&) = delete;
};

}  // namespace lumbrix

/*
 * Keeps one process-wide set of hooks in a function-local static. Installing first removes the
 * previous set, then stores the new hooks, hands the prompt, reporter and message-pump parts to
 * the lower layers and registers each window creator by name. Removing unregisters those names and
 * hands empty hooks down. TUserInterfaceGuard ties one installation to a scope.
 */
#include "app/UserInterface.h"

#include "base/Log.h"
#include "db/logon/LogonPrompts.h"
#include "session/IterativeConverter.h"
#include "session/SessionPrompt.h"

namespace lumbrix {

namespace {

TUserInterfaceHooks& Installed() {
  static TUserInterfaceHooks hooks;
  return hooks;
}

// The lower floors keep their own hook each: they cannot see this header.
void DistributeToLowerFloors(const TUserInterfaceHooks& hooks) {
  SetSessionPrompt(hooks.SessionPrompt);
  SetLogonPrompts(hooks.LogonPrompts);
  TExceptionStat::SetReporter(hooks.ExceptionReporter);
  TIterativeConverter::SetProcessMessagesHook(hooks.ProcessMessages);
}

}  // namespace

void InstallUserInterface(const TUserInterfaceHooks& hooks) {
  // Names of the earlier installation are unregistered before the new ones are registered, which
  // may reuse the same names.
  RemoveUserInterface();
  Installed() = hooks;
  DistributeToLowerFloors(hooks);
  for (const TWindowClass& window : hooks.WindowClasses)
    TRttiUtil::RegisterCreator(window.QualifiedName, window.Creator);
}

void RemoveUserInterface() {
  // Only the names recorded in the installed hooks are unregistered.
  for (const TWindowClass& window : Installed().WindowClasses)
    TRttiUtil::Unregister(window.QualifiedName);
  Installed() = {};
  // The reset comes first, so the lower layers receive absent hooks.
  DistributeToLowerFloors(Installed());
}

const TUserInterfaceHooks& InstalledUserInterface() {
  return Installed();
}

TUserInterfaceGuard::TUserInterfaceGuard(const TUserInterfaceHooks& hooks) {
  InstallUserInterface(hooks);
}

TUserInterfaceGuard::~TUserInterfaceGuard() {
  RemoveUserInterface();
}

}  // namespace lumbrix

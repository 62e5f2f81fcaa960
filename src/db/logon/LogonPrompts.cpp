/*
 * Holds the one process-wide, unowned TLogonPrompts pointer, which is null until SetLogonPrompts
 * installs one.
 */
#include "db/logon/LogonPrompts.h"

namespace lumbrix {

namespace {
TLogonPrompts* gLogonPrompts = nullptr;
}

void SetLogonPrompts(TLogonPrompts* prompts) {
  gLogonPrompts = prompts;
}

TLogonPrompts* GetLogonPrompts() {
  return gLogonPrompts;
}

}  // namespace lumbrix

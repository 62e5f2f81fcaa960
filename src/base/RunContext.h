#pragma once

#include <string>

namespace lumbrix {

enum class TRunMode { Unset, CommandLine, Desktop };

// How this process runs. The application object publishes it once at start and clears it
// when it goes, so that code below the application (option loading, the executor, the SSH
// key store) can ask without knowing the application. Main thread only.
struct TRunContext {
  TRunMode Mode = TRunMode::Unset;
  // Names the per-user data folder; "lumbrix" while no application runs.
  std::string AppName = "lumbrix";
  // True while the desktop program runs its windows: a person sees errors and questions.
  bool Interactive = false;

  bool IsCommandLineMode() const { return Mode == TRunMode::CommandLine; }
};

const TRunContext& RunContext();
void SetRunContext(TRunContext context);
// Back to the values of a process without an application object.
void ResetRunContext();

}  // namespace lumbrix

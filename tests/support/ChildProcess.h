#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumbrix::test {

// What a child process is started with, to meet the failures of a full or read-only disk
// without any privilege the machine may not grant.
struct TChildLimits {
  // RLIMIT_FSIZE in bytes (negative: none). A write past it fails with EFBIG, after a short
  // write of what still fits, as on a disk that fills up; SIGXFSZ is ignored so that the
  // write returns instead of killing the process.
  std::int64_t MaxFileSize = -1;
  // When running as root: become the user "nobody" (65534), so that file permissions bind.
  // As any other user the permissions bind already and nothing changes.
  bool Unprivileged = false;
};

// The exit code of a child that could not take up its limits or reach the program as the
// unprivileged user.
constexpr int kChildSetupFailed = 125;

// A program started in the background, for tests that must stop it from outside (a kill at
// a chosen moment) or watch it while it runs. Standard output and error go to outputFile
// (or /dev/null when empty); the environment is inherited. A child still running when the
// object goes away is killed and reaped, so a failing test leaves no process behind.
class TChildProcess {
 public:
  TChildProcess() = default;
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  // Raises std::runtime_error when the process cannot be forked; a program that cannot be
  // executed exits with 127.
  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingFolder, const std::string& outputFile = {},
             const TChildLimits& limits = {});

  pid_t Pid() const { return FPid; }
  // Reaps the child when it has ended; true while it is still running.
  bool Running();
  // Sends the signal (when the child has not been reaped yet) and waits for the child.
  void Kill(int signal);
  // Waits for the end of the child and returns its wait status (see WaitStatusText).
  int Wait();

  bool Exited() const { return FReaped; }
  int Status() const { return FStatus; }
  // The exit code, or -1 when the child did not exit normally.
  int ExitCode() const;
  // True when the child was ended by that signal.
  bool KilledBy(int signal) const;

 private:
  pid_t FPid = -1;
  bool FReaped = false;
  int FStatus = 0;
};

// "exit code N" or "signal N", for messages.
std::string WaitStatusText(int status);

// True when a program's output holds an AddressSanitizer, LeakSanitizer or UndefinedBehavior
// sanitizer report (the list of suppressions used is no report).
bool HasSanitizerReport(const std::string& output);

// RunProgram with limits: standard output and error go to outputFile (or /dev/null); returns
// the exit code, or -1 when the program did not exit normally (a crash).
int RunProgramLimited(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder, const std::string& outputFile,
                      const TChildLimits& limits);

// Runs body in a forked child with the limits. Returns the child's exit code: 0 when body
// returned, 1 when it raised (its message goes to `message`), -1 on a crash.
int RunInChild(const std::function<void()>& body, const TChildLimits& limits,
               std::string* message = nullptr);

// True when Unprivileged really changes the user (the tests run as root).
bool RunsAsRoot();

// Gives everyone access to a folder (mode 0777, or 0555 when readOnly), so that an
// unprivileged child can work in or only read a scratch folder made by root.
void OpenFolderToEveryone(const std::string& folder, bool readOnly = false);

}  // namespace lumbrix::test

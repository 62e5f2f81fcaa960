#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace lumbrix::test {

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
             const std::string& workingFolder, const std::string& outputFile = {});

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

}  // namespace lumbrix::test

#include "support/ChildProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace lumbrix::test {

TChildProcess::~TChildProcess() {
  if (FPid > 0 && !FReaped)
    Kill(SIGKILL);
}

void TChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingFolder, const std::string& outputFile) {
  if (FPid > 0 && !FReaped)
    throw std::runtime_error("TChildProcess: a child is still running");
  // Everything the child needs is built before the fork: after it only async-signal-safe
  // calls may be made.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const std::string out = outputFile.empty() ? "/dev/null" : outputFile;
  FReaped = false;
  FStatus = 0;
  FPid = ::fork();
  if (FPid < 0)
    throw std::runtime_error("TChildProcess: fork failed");
  if (FPid == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
      ::close(fd);
    }
    if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0)
      ::_exit(126);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
}

bool TChildProcess::Running() {
  if (FPid <= 0 || FReaped)
    return false;
  int status = 0;
  const pid_t done = ::waitpid(FPid, &status, WNOHANG);
  if (done == FPid) {
    FReaped = true;
    FStatus = status;
  }
  return !FReaped;
}

void TChildProcess::Kill(int signal) {
  if (FPid <= 0 || FReaped)
    return;
  ::kill(FPid, signal);
  Wait();
}

int TChildProcess::Wait() {
  if (FPid <= 0 || FReaped)
    return FStatus;
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(FPid, &status, 0);
  } while (done < 0 && errno == EINTR);
  FReaped = true;
  FStatus = done == FPid ? status : 0;
  return FStatus;
}

int TChildProcess::ExitCode() const {
  return FReaped && WIFEXITED(FStatus) ? WEXITSTATUS(FStatus) : -1;
}

bool TChildProcess::KilledBy(int signal) const {
  return FReaped && WIFSIGNALED(FStatus) && WTERMSIG(FStatus) == signal;
}

std::string WaitStatusText(int status) {
  if (WIFEXITED(status))
    return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

bool HasSanitizerReport(const std::string& output) {
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    if (output.find(mark) != std::string::npos)
      return true;
  return false;
}

}  // namespace lumbrix::test

/*
 * Runs programs or test code in forked children, optionally with a file-size limit and, when
 * running as root, as user and group 65534. TChildProcess forks and execs a program with its
 * output redirected and keeps its pid, a reaped flag and the raw wait status. Running, Wait and
 * Kill reap the child at most once; ExitCode and KilledBy then read the stored status.
 * RunProgramLimited runs one program to its end, while RunInChild forks without exec, calls a
 * function and sends any exception text back through a pipe.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <exception>
#include <stdexcept>

namespace lumbrix::test {

namespace {

constexpr uid_t kNobody = 65534;

// In the child only: false when a limit could not be taken.
bool ApplyLimits(const TChildLimits& limits) {
  if (limits.MaxFileSize >= 0) {
    // Without this, a write over the limit would end the child with SIGXFSZ instead of failing.
    std::signal(SIGXFSZ, SIG_IGN);  // survives exec
    rlimit limit{};
    // The current limits are read first so that only the soft limit changes and the hard limit
    // stays; a soft limit above the hard one makes setrlimit fail.
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
      return false;
    limit.rlim_cur = static_cast<rlim_t>(limits.MaxFileSize);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
      return false;
  }
  if (limits.Unprivileged && ::geteuid() == 0) {
    // The groups and gid go first, because after setuid the process may no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
      return false;
  }
  return true;
}

// Waits again after EINTR; gives the exit code, or -1 after a signal or a failed wait.
int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TChildProcess::~TChildProcess() {
  if (FPid > 0 && !FReaped)
    Kill(SIGKILL);
}

void TChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingFolder, const std::string& outputFile,
                          const TChildLimits& limits) {
  // A second Start is refused while the previous child has not been reaped.
  if (FPid > 0 && !FReaped)
    throw std::runtime_error("TChildProcess: a child is still running");
  // Everything the child needs is built before the fork: after it only async-signal-safe
  // calls may be made.
  std::vector<char*> argv;
  // execv takes char*, and the pointers stay valid in the child, which holds a copy of these
  // strings.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const std::string out = outputFile.empty() ? "/dev/null" : outputFile;
  // Cleared before forking, so the status of an earlier child does not carry over.
  FReaped = false;
  FStatus = 0;
  FPid = ::fork();
  if (FPid < 0)
    throw std::runtime_error("TChildProcess: fork failed");
  if (FPid == 0) {
    // Opened before the limits, so that the output file is never the one that is "full".
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    // If the file cannot be opened, the child keeps the parent's output.
    if (fd >= 0) {
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
      ::close(fd);
    }
    // The access check runs after the limits, so it is made as the unprivileged user, and its
    // failure exits with kChildSetupFailed rather than 127.
    if (!ApplyLimits(limits) || ::access(program.c_str(), X_OK) != 0)
      ::_exit(kChildSetupFailed);
    if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0)
      ::_exit(kChildSetupFailed);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
}

bool TChildProcess::Running() {
  if (FPid <= 0 || FReaped)
    return false;
  int status = 0;
  // WNOHANG returns 0 while the child runs; only a match with FPid marks it reaped.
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
  // Kill waits, so on return the child is reaped and its status stored.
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
  // -1 before the child is reaped or after it ended by a signal.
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
  // A report counts when any of the three markers appears anywhere in the output.
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    if (output.find(mark) != std::string::npos)
      return true;
  return false;
}

int RunProgramLimited(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder, const std::string& outputFile,
                      const TChildLimits& limits) {
  TChildProcess child;
  try {
    child.Start(program, arguments, workingFolder, outputFile, limits);
  } catch (const std::runtime_error&) {
    // A failed fork gives -1, the same value as a crash.
    return -1;
  }
  child.Wait();
  return child.ExitCode();
}

int RunInChild(const std::function<void()>& body, const TChildLimits& limits,
               std::string* message) {
  int pipeFds[2];
  // The pipe is made before the fork so that parent and child share both ends.
  if (::pipe(pipeFds) != 0)
    return -1;
  const pid_t pid = ::fork();
  if (pid < 0)
    return -1;
  if (pid == 0) {
    ::close(pipeFds[0]);
    if (!ApplyLimits(limits))
      ::_exit(kChildSetupFailed);
    int code = 0;
    // Only std::exception is caught; anything else ends the child abnormally, and the parent sees
    // -1.
    try {
      body();
    } catch (const std::exception& e) {
      const std::string text = e.what();
      [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], text.data(), text.size());
      code = 1;
    }
    // No exit handlers or destructors of the test process run in the child.
    ::_exit(code);
  }
  ::close(pipeFds[1]);
  std::string text;
  char buffer[4096];
  // The read ends at end of file, which comes only once every write end is closed, so the parent
  // closes its own before reading; the child's closes when it exits.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  if (message)
    *message = text;
  // The child is reaped only after the pipe is drained.
  return WaitFor(pid);
}

bool RunsAsRoot() {
  return ::geteuid() == 0;
}

void OpenFolderToEveryone(const std::string& folder, bool readOnly) {
  ::chmod(folder.c_str(), readOnly ? 0555 : 0777);
}

}  // namespace lumbrix::test

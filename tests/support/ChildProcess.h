#pragma once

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

/*
 * Runs one SQL text through a psql child process with the rig's host, port, user and database. The
 * password is passed in the child's environment. Standard output and standard error go to two
 * pipes. Both pipes are drained after the fork, the child is reaped, and a non-zero exit turns
 * into an exception that carries both outputs. On success the output is returned with its trailing
 * line breaks removed.
 */
#include "support/Db2RigSql.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace lumbrix::test {

namespace {

// Reads a pipe to its end and closes it.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  // Reads are retried when a signal interrupts them; end of file or any other error ends the loop.
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

}  // namespace

std::string RunRigSql(const TDb2Rig& rig, const std::string& sql) {
  // The flags are: -X skips the user's psqlrc, -q quiets, -A and -t give bare unaligned rows.
  // ON_ERROR_STOP makes a failing statement end psql with a non-zero exit.
  const std::vector<std::string> arguments = {"psql",
                                              "-X",
                                              "-q",
                                              "-A",
                                              "-t",
                                              "-v",
                                              "ON_ERROR_STOP=1",
                                              "-h",
                                              rig.Host,
                                              "-p",
                                              std::to_string(rig.Port),
                                              "-U",
                                              rig.User,
                                              "-d",
                                              rig.Database,
                                              "-c",
                                              sql};
  // The pointers refer into arguments, which stays alive until execvp in the child.
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // The environment entry is built before fork, so the child only hands ready memory to putenv; it
  // lives in the parent's stack frame, which the child's copy keeps valid up to exec.
  const std::string password = "PGPASSWORD=" + rig.Password;
  // Standard error apart: notices must not end up in the result.
  int out[2];
  int err[2];
  if (::pipe(out) != 0)
    throw std::runtime_error("RunRigSql: pipe failed");
  if (::pipe(err) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    throw std::runtime_error("RunRigSql: pipe failed");
  }
  const pid_t pid = ::fork();
  if (pid < 0)
    throw std::runtime_error("RunRigSql: fork failed");
  // In the child, the pipe ends are duplicated onto stdout and stderr and all four originals are
  // closed. psql then holds the only write ends in the child, and the parent's reads end when it
  // exits.
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    for (const int fd : {out[0], out[1], err[0], err[1]})
      ::close(fd);
    ::putenv(const_cast<char*>(password.c_str()));
    ::execvp("psql", argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  // The outputs are a few lines: the error pipe cannot fill while the output is read.
  std::string output = ReadAll(out[0]);
  // Standard error is read only after standard output reaches its end.
  const std::string errors = ReadAll(err[0]);
  int status = 0;
  // The wait is retried when interrupted by a signal. An exec failure shows up here as exit code
  // 127 and lands in the throw below with empty outputs.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("psql failed on \"" + sql + "\": " + errors + output);
  // Every trailing line break is removed, so the single value "3\n" comes back as "3".
  while (!output.empty() && output.back() == '\n')
    output.pop_back();
  return output;
}

}  // namespace lumbrix::test

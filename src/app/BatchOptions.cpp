/*
 * Writes a shell script that runs one session unattended, together with the names proposed for it.
 * TBatchOptions builds the script's single command line from ExeName, Kind, the session file and
 * the log file, and writes it with the executable bits the umask allows. TLogonBatchOptions checks
 * the source and target logons before the base checks, and stores them in the session file before
 * the script is written. It also gives display texts for each logon, with the password masked.
 */
#include "app/BatchOptions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "base/Errors.h"
#include "base/SafeFile.h"
#include "db/logon/LogonOption.h"

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

// Inside double quotes the shell still expands "$", "`" and "\", and a '"' ends the quote:
// a path holding them must not become part of the command.
std::string ShellQuoted(const std::string& text) {
  // Each of the four special characters gets a backslash first, so a"b$c becomes "a\"b\$c" in
  // double quotes.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\' || c == '$' || c == '`')
      out += '\\';
    out += c;
  }
  return out + '"';
}

// An empty kind name or a null logon both give an empty text, never a bare role suffix.
std::string KindText(const TLogonOption* logon, const char* role) {
  if (!logon)
    return {};
  const std::string kind = logon->GetKindName();
  return kind.empty() ? std::string() : kind + role;
}

}  // namespace

TBatchOptions::TBatchOptions() : ExeName(GetExeName()) {}

std::string TBatchOptions::GetExeName() {
  std::error_code ec;
  // /proc/self/exe is the kernel's link to the running binary; the error code keeps a failure from
  // throwing, and any failure gives an empty name.
  const fs::path path = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

std::string TBatchOptions::DefaultLogFileOf(const std::string& sessionFile) {
  // replace_extension also appends when there is none: "jobs/run.ses" gives "jobs/run.log", and
  // "jobs/run" gives "jobs/run.log".
  return fs::path(sessionFile).replace_extension(".log").string();
}

std::string TBatchOptions::DefaultBatchFileOf(const std::string& sessionFile) {
  return fs::path(sessionFile).replace_extension(std::string(".") + kDefaultExt).string();
}

bool TBatchOptions::Validate() {
  // Checked in the order session, log, batch; only the first empty name is reported.
  if (SessionFile.empty()) {
    ErrorMessage = "Please enter sessoin file name.";
    return false;
  }
  if (LogFile.empty()) {
    ErrorMessage = "Please enter log file name.";
    return false;
  }
  if (BatchFile.empty()) {
    ErrorMessage = "Please enter batch file name.";
    return false;
  }
  return true;
}

std::string TBatchOptions::GetCommandLine() const {
  return ShellQuoted(ExeName) + "  " + Kind + "=" + ShellQuoted(SessionFile) +
         " logfile=" + ShellQuoted(LogFile);
}

void TBatchOptions::CreateBatchFile() {
  // The interpreter line lets the script be started directly, by a scheduler too.
  const std::string text = "#!/bin/sh\n" + GetCommandLine() + "\n";
  // Never through a link: the script is written beside the session, where another user
  // may have planted one. Executable for whoever may read it (the umask decides as for any
  // new file).
  const int fd = OpenOutputFile(BatchFile, TOutputOpen::Truncate, 0777);
  if (fd < 0)
    throw EInOutError("Cannot create file \"" + BatchFile + "\": " + OutputFileErrorText(errno),
                      errno);
  // umask can only be read by setting it, so it is set to zero and restored at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // fchmod sets the bits on the open descriptor, so an existing file that was only truncated gets
  // them too; a failure here skips the writing.
  bool written = ::fchmod(fd, 0777 & ~mask) == 0;
  std::string_view rest = text;
  while (written && !rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    // An interrupted write is retried; a short write removes what was written and loops for the
    // rest.
    if (n < 0 && errno == EINTR)
      continue;
    // A zero return counts as a failure, so the loop cannot spin without progress.
    written = n > 0;
    if (written)
      rest.remove_prefix(static_cast<std::size_t>(n));
  }
  // Saved before close can overwrite errno; when close itself fails after a full write, close's
  // errno is reported instead.
  const int error = errno;
  if (::close(fd) != 0 || !written)
    throw EInOutError("Cannot write file \"" + BatchFile + "\"", written ? errno : error);
}

bool TLogonBatchOptions::Validate() {
  // The source is checked before the target, and a null logon is skipped; the first one that fails
  // supplies the message.
  for (TLogonOption* logon : {FSourceLogon, FDestLogon}) {
    if (logon && !logon->Validate()) {
      ErrorMessage = logon->ErrorMessage();
      return false;
    }
  }
  return TBatchOptions::Validate();
}

// Both sections go into the session file before the script exists, so the run the script starts
// can log on from them.
void TLogonBatchOptions::CreateBatchFile() {
  if (FSourceLogon)
    FSourceLogon->SaveToIniFile(SessionFile, "SourceDB");
  if (FDestLogon)
    FDestLogon->SaveToIniFile(SessionFile, "TargetDB");
  TBatchOptions::CreateBatchFile();
}

std::string TLogonBatchOptions::GetSourceKindText() const {
  return KindText(FSourceLogon, " (Source DB)");
}

std::string TLogonBatchOptions::GetDestKindText() const {
  return KindText(FDestLogon, " (Target DB)");
}

std::string TLogonBatchOptions::GetSourceLogonText() const {
  return FSourceLogon ? MaskPassword(FSourceLogon->GetParamsText()) : std::string();
}

std::string TLogonBatchOptions::GetDestLogonText() const {
  return FDestLogon ? MaskPassword(FDestLogon->GetParamsText()) : std::string();
}

// Only the first password="..." is masked, and the key is matched with its exact letter case. For
// user=a password="x y" port=1 the result is user=a password="******" port=1. A value without a
// closing quote is returned unchanged.
std::string TLogonBatchOptions::MaskPassword(const std::string& paramsText) {
  const std::string key = "password=\"";
  const std::size_t start = paramsText.find(key);
  if (start == std::string::npos)
    return paramsText;
  const std::size_t valueStart = start + key.size();
  const std::size_t end = paramsText.find('"', valueStart);
  if (end == std::string::npos)
    return paramsText;
  return paramsText.substr(0, valueStart) + "******" + paramsText.substr(end);
}

}  // namespace lumbrix

#pragma once

#include <string>

namespace lumbrix {

// Finds the file of an unattended run that its log file must not be. Log lines appended to
// a source would come back as bad records of the same run, and appended to a session,
// workspace, script or database file they would damage it; so the run is refused before
// anything is written. Names are compared as files: two spellings of one file, or two links
// to it, are the same.
class TLogFileCheck {
 public:
  explicit TLogFileCheck(std::string logFile) : FLogFile(std::move(logFile)) {}

  // what: "session file", "workspace file", ... for the message.
  void AddFile(const std::string& what, const std::string& file);
  // The session file, the source file or the files of the data folder it reads (a new log
  // file in that folder that matches the mask would be read at the next scan), and the
  // SQLite database file of its TargetDB section. Relative names in the session are taken
  // against its folder. A file that cannot be read adds only itself.
  void AddSession(const std::string& sessionFile);

  // "The log file <log> is the <what> <file>; choose another log file." (or "is in the
  // source folder ...") for the first clash, empty when there is none (always empty without
  // a log file).
  const std::string& Clash() const { return FClash; }

 private:
  void AddDataFolder(const std::string& sessionFile, const std::string& folder,
                     const std::string& mask, bool recursive);
  void NoteClash(const std::string& where);

  std::string FLogFile;
  std::string FClash;
};

// Whether two names lead to the same file: the same file when both exist, else the same
// absolute path once "." and ".." and links in existing folders are resolved.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace lumbrix

/*
 * Decides whether a run's log file would be one of the files that run reads or writes. Each Add
 * call tests one candidate: AddFile through IsSameFile, and AddDataFolder through folder
 * containment plus the folder's mask. NoteClash keeps only the first message, so Clash reports the
 * earliest match in call order. ResolvedPath gives both tests absolute, normalized paths.
 */
#include "app/LogFileCheck.h"

#include <filesystem>

#include "base/DBKindNames.h"
#include "base/IniFile.h"
#include "base/IniPaths.h"
#include "base/StrUtils.h"
#include "source/text/FolderScanner.h"

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

fs::path ResolvedPath(const std::string& name) {
  std::error_code ec;
  // If making the path absolute or canonical fails, the name is normalized lexically instead, so
  // it can still be compared.
  fs::path path = fs::weakly_canonical(fs::absolute(name, ec), ec);
  return ec ? fs::path(name).lexically_normal() : path;
}

// Whether folder holds the file, directly or (when deep) in a sub-folder.
bool FolderHolds(const fs::path& folder, const fs::path& file, bool deep) {
  const fs::path parent = file.parent_path();
  if (parent == folder)
    return true;
  if (!deep)
    return false;
  const fs::path relative = parent.lexically_relative(folder);
  // Folder /data with parent /data/a/b gives "a/b" and counts as held; parent /other gives
  // "../other" and does not. An empty result means there is no relative path between the two.
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

bool IsSameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty())
    return false;
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) {
    const bool same = fs::equivalent(a, b, ec);
    // equivalent can fail even when both files exist; an error counts as not the same.
    return same && !ec;
  }
  // A log file that does not exist yet is still compared, by its resolved path.
  return ResolvedPath(a) == ResolvedPath(b);
}

void TLogFileCheck::NoteClash(const std::string& where) {
  if (FClash.empty())
    FClash = "The log file " + FLogFile + " is " + where + "; choose another log file.";
}

void TLogFileCheck::AddFile(const std::string& what, const std::string& file) {
  if (!FLogFile.empty() && IsSameFile(FLogFile, file))
    NoteClash("the " + what + " " + file);
}

void TLogFileCheck::AddSession(const std::string& sessionFile) {
  AddFile("session file", sessionFile);
  std::error_code ec;
  // The session file itself is always checked; its contents are read only when there is a log file
  // and the session is a regular file.
  if (FLogFile.empty() || !fs::is_regular_file(sessionFile, ec))
    return;
  const TMyIniFile ini(sessionFile);
  for (const std::string& section : ini.ReadSections()) {
    for (const char* key : {"SourceFile", "DataFile"}) {
      const std::string source = ini.ReadString(section, key, "");
      if (!source.empty())
        AddFile("source file", ResolveIniPath(ini, source));
    }
    const std::string folder = ini.ReadString(section, "DataFolder", "");
    if (!folder.empty()) {
      std::string mask = ini.ReadString(section, "Filter", "");
      const std::string ext = ini.ReadString(section, "Ext", "");
      if (mask.empty())
        mask = ext.empty() || SameText(ext, "all") ? "*.*" : "*." + ext;
      AddDataFolder(sessionFile, ResolveIniPath(ini, folder), mask,
                    ini.ReadBool(section, "Recursive", false));
    }
  }
  // Only a target whose normalized type is Sqlite has a database file on disk to compare.
  if (NormalizeDBType(ini.ReadString("TargetDB", "DBType", "")) == "Sqlite")
    AddFile("database file", ResolveIniPath(ini, ini.ReadString("TargetDB", "Database", "")));
}

void TLogFileCheck::AddDataFolder(const std::string& sessionFile, const std::string& folder,
                                  const std::string& mask, bool recursive) {
  const fs::path log = ResolvedPath(FLogFile);
  if (FolderHolds(ResolvedPath(folder), log, recursive) &&
      TFolderScanner::MatchesMask(log.filename().string(), mask))
    NoteClash("in the source folder " + folder + " of the session " + sessionFile +
              " and matches its mask \"" + mask + "\"");
}

}  // namespace lumbrix

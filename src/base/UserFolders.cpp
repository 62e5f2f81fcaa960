/*
 * Resolves the user's home, configuration, data and documents folders from environment variables,
 * falling back to paths under the home folder. XdgBase takes an absolute XDG variable or builds
 * the default from GetHomeFolder, both stripped of trailing slashes. GetAppDataFolder and
 * GetConfigFolder append the program's name and pass the path through CreatedFolder, which creates
 * it and confirms it is a directory. GetDocumentsFolder also consults the user-dirs.dirs file
 * under GetConfigHome.
 */
#include "base/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "base/Errors.h"
#include "base/SafeFile.h"
#include "base/StrUtils.h"

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // A relative value counts as unset, and so does an empty one, because its first byte is the
  // terminator.
  if (!value || value[0] != '/')
    return std::nullopt;
  return std::string(value);
}

std::string StripTrailingSlashes(std::string path) {
  // A lone "/" is kept so the root stays a path: "/home/u//" becomes "/home/u", while "/" stays
  // "/".
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

std::string XdgBase(const char* variable, std::string_view fallbackUnderHome) {
  if (auto value = AbsoluteFromEnvironment(variable))
    return StripTrailingSlashes(*value);
  // With HOME "/home/u/" and no absolute variable, ".local/share" gives "/home/u/.local/share".
  return StripTrailingSlashes(GetHomeFolder()) + "/" + std::string(fallbackUnderHome);
}

// The program's data and settings folders may hold passwords: what is created of them is
// the user's alone (0700).
std::string CreatedFolder(std::string folder) {
  std::error_code ec;
  CreatePrivateFolders(folder);
  // Passing ec makes is_directory report a failure as false instead of throwing; an existing
  // folder passes too.
  if (!fs::is_directory(folder, ec))
    throw ELumbrixError("Cannot create \"" + folder + "\"");
  return folder;
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file: a shell assignment whose quoted
// value is either "$HOME/..." or an absolute path.
std::optional<std::string> DocumentsFromUserDirs(const std::string& home) {
  const std::string file = GetConfigHome() + "/user-dirs.dirs";
  std::optional<std::string> content;
  try {
    content = ReadFileIfExists(file);
  } catch (const EInOutError&) {
    return std::nullopt;  // an unreadable file is the same as none
  }
  if (!content)
    return std::nullopt;
  for (const std::string& raw : SplitString(*content, '\n')) {
    std::string_view line = TrimView(raw);
    constexpr std::string_view kName = "XDG_DOCUMENTS_DIR=";
    // Trimmed lines match even when indented; a line whose value is unusable falls through to the
    // next one.
    if (line.substr(0, kName.size()) != kName)
      continue;
    line.remove_prefix(kName.size());
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
      line = line.substr(1, line.size() - 2);
    if (line == "$HOME")
      return home;
    if (line.substr(0, 6) == "$HOME/")
      return home + std::string(line.substr(5));
    if (!line.empty() && line.front() == '/')
      return std::string(line);
  }
  return std::nullopt;
}

}  // namespace

std::string GetHomeFolder() {
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
    return home;
  // An empty HOME counts as unset, so the password database is tried, and then the root.
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
    return entry->pw_dir;
  return "/";
}

std::string GetConfigHome() {
  return XdgBase("XDG_CONFIG_HOME", ".config");
}

std::string GetAppDataFolder(std::string_view name) {
  // The trailing "/" stays in the returned string.
  return CreatedFolder(XdgBase("XDG_DATA_HOME", ".local/share") + "/" + std::string(name) + "/");
}

std::string GetConfigFolder(std::string_view name) {
  return CreatedFolder(GetConfigHome() + "/" + std::string(name) + "/");
}

std::string GetDocumentsFolder() {
  if (auto value = AbsoluteFromEnvironment("XDG_DOCUMENTS_DIR"))
    return StripTrailingSlashes(*value);
  const std::string home = StripTrailingSlashes(GetHomeFolder());
  // home is already stripped, so a "$HOME/Docs" value never joins as "//Docs".
  if (auto fromFile = DocumentsFromUserDirs(home))
    return StripTrailingSlashes(*fromFile);
  return home + "/Documents";
}

}  // namespace lumbrix

/*
 * Returns the per-user data folder for name, under XDG_DATA_HOME or else HOME/.local/share,
 * creating it when needed; the path ends with '/'.
 */
#include "app/UserFolders.h"

#include <cstdlib>
#include <filesystem>

#include "app/Errors.h"

namespace lumbrix {
std::string GetAppDataFolder(const std::string& name) {
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // An empty XDG_DATA_HOME counts as unset; without HOME the base becomes "/.local/share".
  std::string base = data && *data ? data : std::string(home ? home : "") + "/.local/share";
  std::string folder = base + "/" + name + "/";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The outcome is judged by is_directory, not by ec, so a folder that already exists passes.
  if (!std::filesystem::is_directory(folder))
    throw ELumbrixError("Cannot create \"" + folder + "\"");
  return folder;
}
}  // namespace lumbrix

#include "base/IniPaths.h"

#include <filesystem>

namespace lumbrix {

std::string ResolveIniPath(const TIniFile& ini, const std::string& path) {
  namespace fs = std::filesystem;
  // "-" names standard input, not a file beside the INI file.
  if (path.empty() || path == "-" || fs::path(path).is_absolute())
    return path;
  std::error_code ec;
  fs::path file = fs::absolute(fs::path(ini.FileName()), ec);
  if (ec)
    file = ini.FileName();
  return (file.parent_path() / path).lexically_normal().string();
}

}  // namespace lumbrix

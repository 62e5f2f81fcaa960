#pragma once

#include <string>

#include "base/IniFile.h"

namespace lumbrix {

// A path read from an INI file (a session file and its logon sections). A relative path is
// taken against the INI file's folder, so that a session and its data files keep working
// when they move to another folder or machine together; absolute and empty paths stay as
// they are, and so does "-" (standard input).
std::string ResolveIniPath(const TIniFile& ini, const std::string& path);

}  // namespace lumbrix

#pragma once

#include <string>

namespace lumbrix {

// The start-up work of the program's own parts, in order: logger registry and debug memory
// log, the database import setting, the source-side caches, the class registrations. Runs
// once; later calls do nothing.
void RunUnitStartup();

// "DefaultFieldType" of section "DBImport" in the per-user "config.ini", read at start-up.
const std::string& DefaultFieldTypeSetting();

}  // namespace lumbrix

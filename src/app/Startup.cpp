#include "app/Startup.h"

#include <filesystem>

#include "app/IniFile.h"
#include "app/Log.h"
#include "app/UserFolders.h"
#include "db/factory/DBKindRegistration.h"
#include "source/SourceClasses.h"

namespace lumbrix {

namespace {

std::string gDefaultFieldType;

// The field type of new columns that have none, from "config.ini" of the per-user data
// folder; empty when the file or the value is missing.
void ReadDatabaseImportSetting() {
  try {
    const std::string configFile = GetAppDataFolder("Lumbrix") + "config.ini";
    if (!std::filesystem::exists(configFile))
      return;
    TMyIniFile ini(configFile);
    gDefaultFieldType = ini.ReadString("DBImport", "DefaultFieldType", "");
  } catch (const std::exception& e) {
    TLog::GetLogger("Global").Debug(std::string("Reading config.ini: ") + e.what());
  }
}

}  // namespace

const std::string& DefaultFieldTypeSetting() {
  return gDefaultFieldType;
}

void RunUnitStartup() {
  static bool done = false;
  if (done)
    return;
  done = true;
  TDebugHelper::Initialize();
  ReadDatabaseImportSetting();
  RegisterSourceClasses();
  RegisterDBKindClasses();
}

}  // namespace lumbrix

#include "app/Startup.h"

#include "base/Log.h"
#include "db/factory/DBKindRegistration.h"
#include "db/tablecreate/FieldTypeNameMap.h"
#include "session/ConvertSessionExecutor.h"
#include "source/SourceClasses.h"

namespace lumbrix {

namespace {

// The field type of new columns that have none, from "config.ini" of the per-user data
// folder; empty when the file or the value is missing.
void ReadDatabaseImportSetting() {
  try {
    TDBImportSettings::LoadSettings();
  } catch (const std::exception& e) {
    TLog::GetLogger("Global").Debug(std::string("Reading config.ini: ") + e.what());
  }
}

}  // namespace

const std::string& DefaultFieldTypeSetting() {
  return TDBImportSettings::GetDefaultFieldType();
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
  RegisterConvertSessionExecutor();
}

}  // namespace lumbrix

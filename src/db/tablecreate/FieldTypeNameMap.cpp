/*
 * Proposes destination column types from data-access field type names for DB2 and SQLite, and
 * keeps the single user setting that overrides the type of text columns. TFieldTypeNameMap fills a
 * fixed lookup list per kind, SetDBType selects one, and MapType looks up a lowercased key with
 * "ft" removed, falling back to the list's "unknown" entry. TDBImportSettings keeps the setting in
 * a function-local static that MapType and the table creators read. The setting is saved to and
 * loaded from an ini file, so LoadSettings must run before mapping for a saved value to apply.
 */
#include "db/tablecreate/FieldTypeNameMap.h"

#include <filesystem>

#include "base/DBKindNames.h"
#include "base/IniFile.h"
#include "base/UserFolders.h"

namespace lumbrix {

namespace {

// Initialised on first call, so no static initialisation order issue arises; empty until
// LoadSettings or SetDefaultFieldType gives it a value.
std::string& DefaultFieldTypeSetting() {
  static std::string value;
  return value;
}

void FillTable(TNameValueList& table,
               std::initializer_list<std::pair<const char*, const char*>> entries) {
  for (const auto& [key, type] : entries)
    table.Add(key, type);
}

}  // namespace

TFieldTypeNameMap::TFieldTypeNameMap() {
  // Keys are the lowercase field type names without "ft", matching the key MapType builds; the
  // "unknown" entry is what MapType falls back to.
  FillTable(FDB2Table, {{"integer", "integer"},
                        {"largeint", "bigint"},
                        {"bytes", "graphic(127)"},
                        {"boolean", "smallint"},
                        {"string", "varchar(255)"},
                        {"datetime", "date"},
                        {"date", "date"},
                        {"time", "time"},
                        {"float", "double"},
                        {"blob", "blob"},
                        {"widestring", "vargraphic(255)"},
                        {"memo", "blob"},
                        {"unknown", "varchar(255)"},
                        {"timestamp", "timestamp"}});
  // SQLite takes any declared type; these names read back as the same field types, so a
  // table created from them is written with the conversions the source columns asked for.
  FillTable(FSqliteTable, {{"integer", "integer"},
                           {"largeint", "bigint"},
                           {"bytes", "blob"},
                           {"boolean", "boolean"},
                           {"string", "varchar(255)"},
                           {"datetime", "datetime"},
                           {"date", "date"},
                           {"time", "time"},
                           {"float", "double"},
                           {"blob", "blob"},
                           {"widestring", "varchar(255)"},
                           {"memo", "text"},
                           {"unknown", "varchar(255)"},
                           {"timestamp", "timestamp"}});
}

void TFieldTypeNameMap::SetDBType(const std::string& kind) {
  FDBType = kind;
  // Normalized and lowercased first, so differently cased spellings of the kind select the same
  // list; DBType still returns the kind as given.
  const std::string normalized = LowerCase(NormalizeDBType(kind));
  if (normalized == "db2")
    FCurrentTable = &FDB2Table;
  else if (normalized == "sqlite")
    FCurrentTable = &FSqliteTable;
  else
    FCurrentTable = nullptr;
}

// With the DB2 list, "ftWideString" becomes "widestring" and maps to "vargraphic(255)", while
// "ftGuid" gives "guid", which is not in the list, so the "unknown" entry "varchar(255)" applies.
// Only the "string" key takes the user setting; widestring and memo keep their list entries.
std::string TFieldTypeNameMap::MapType(std::string_view fieldTypeName) const {
  if (!FCurrentTable)
    return {};
  const std::string key = ReplaceAll(LowerCase(fieldTypeName), "ft", "");
  if (key == "string" && !TDBImportSettings::GetDefaultFieldType().empty())
    return TDBImportSettings::GetDefaultFieldType();
  if (FCurrentTable->Contains(key))
    return FCurrentTable->Value(key);
  return FCurrentTable->Value("unknown");
}

// Built on each call from the per-user data folder.
std::string TDBImportSettings::SettingsFileName() {
  return GetAppDataFolder("Lumbrix") + "config.ini";
}

void TDBImportSettings::LoadSettings() {
  const std::string file = SettingsFileName();
  // A missing file keeps the value already held rather than clearing it; an existing file without
  // the key sets it to empty.
  if (!std::filesystem::exists(file))
    return;
  TMyIniFile ini(file);
  DefaultFieldTypeSetting() = ini.ReadString("DBImport", "DefaultFieldType", "");
}

void TDBImportSettings::SaveSettings() {
  // Writes the value even when empty, so clearing the setting is stored too.
  TIniFile ini(SettingsFileName());
  ini.WriteString("DBImport", "DefaultFieldType", DefaultFieldTypeSetting());
}

const std::string& TDBImportSettings::GetDefaultFieldType() {
  return DefaultFieldTypeSetting();
}

void TDBImportSettings::SetDefaultFieldType(const std::string& value) {
  DefaultFieldTypeSetting() = value;
}

}  // namespace lumbrix

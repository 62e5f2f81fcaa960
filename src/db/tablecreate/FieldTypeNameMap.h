#pragma once

#include <string>
#include <string_view>

#include "base/StrUtils.h"

namespace lumbrix {

// Proposes the column type of a new table from a source column's data-access field type
// name ("ftString"), per database kind.
class TFieldTypeNameMap {
 public:
  TFieldTypeNameMap();

  // "DB2" and "Sqlite" have tables; any other kind selects none, and MapType then answers
  // empty.
  void SetDBType(const std::string& kind);
  const std::string& DBType() const { return FDBType; }
  // The kind's type for the field type name; the default field type setting overrides the
  // entry for text columns; names outside the table get the "unknown" entry.
  std::string MapType(std::string_view fieldTypeName) const;

 private:
  TNameValueList FDB2Table;
  TNameValueList FSqliteTable;
  const TNameValueList* FCurrentTable = nullptr;
  std::string FDBType;
};

// The one user setting of new tables: the type of text columns ("DefaultFieldType" of the
// section "DBImport" in config.ini of the per-user data folder). Process-wide, main thread
// only.
class TDBImportSettings {
 public:
  // Reads the setting when the file exists (empty when the key is absent).
  static void LoadSettings();
  // Writes the current setting, creating the file when missing.
  static void SaveSettings();
  static const std::string& GetDefaultFieldType();
  static void SetDefaultFieldType(const std::string& value);
  // config.ini in GetAppDataFolder("Lumbrix").
  static std::string SettingsFileName();
};

}  // namespace lumbrix

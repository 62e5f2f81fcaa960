// The column types proposed for new tables, and the user setting that overrides text columns.
#include <gtest/gtest.h>

#include "base/IniFile.h"
#include "base/UserFolders.h"
#include "db/tablecreate/FieldTypeNameMap.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

// One row of the table: a source field type name and the column type expected for DB2 and for
// SQLite.
struct TMapCase {
  const char* FieldType;
  const char* DB2;
  const char* Sqlite;
};

TEST(FieldTypeNameMapTest, TablesPerKind) {
  // The default-field-type setting is static and can carry over from other tests, so it is cleared
  // here so that ftString maps to the built-in varchar(255).
  TDBImportSettings::SetDefaultFieldType("");
  const TMapCase cases[] = {
      {"ftString", "varchar(255)", "varchar(255)"},
      {"ftMemo", "blob", "text"},
      {"ftDateTime", "date", "datetime"},
      {"ftTimeStamp", "timestamp", "timestamp"},
      {"ftInteger", "integer", "integer"},
      {"ftFloat", "double", "double"},
      {"ftLargeint", "bigint", "bigint"},
      {"ftBoolean", "smallint", "boolean"},
      {"ftWideString", "vargraphic(255)", "varchar(255)"},
      {"ftWideMemo", "varchar(255)", "varchar(255)"},
      {"ftCurrency", "varchar(255)", "varchar(255)"},
      {"ftSmallint", "varchar(255)", "varchar(255)"},
  };
  TFieldTypeNameMap db2, sqlite, none;
  db2.SetDBType("DB2");
  sqlite.SetDBType("SQLite");
  // A kind with no table of its own, here "Oracle", maps every listed type to an empty string.
  none.SetDBType("Oracle");
  for (const TMapCase& c : cases) {
    SCOPED_TRACE(c.FieldType);
    EXPECT_EQ(db2.MapType(c.FieldType), c.DB2);
    EXPECT_EQ(sqlite.MapType(c.FieldType), c.Sqlite);
    EXPECT_EQ(none.MapType(c.FieldType), "");
  }
  // A map whose database type was never set also gives an empty string.
  EXPECT_EQ(TFieldTypeNameMap().MapType("ftString"), "");
}

TEST(FieldTypeNameMapTest, DefaultFieldTypeSettingOverridesTextOnly) {
  // The settings file lives under a fresh home folder, so the first LoadSettings finds no file.
  test::ScopedUserHome home;
  TDBImportSettings::SetDefaultFieldType("stale");
  TDBImportSettings::LoadSettings();  // no file: the setting stays
  EXPECT_EQ(TDBImportSettings::GetDefaultFieldType(), "stale");

  TIniFile(TDBImportSettings::SettingsFileName()).WriteString("Other", "Key", "1");
  // Once the file exists, a missing key reads as empty, whereas a missing file left "stale" in
  // place.
  TDBImportSettings::LoadSettings();  // file without the key: empty
  EXPECT_EQ(TDBImportSettings::GetDefaultFieldType(), "");

  TDBImportSettings::SetDefaultFieldType("varchar(1000)");
  TDBImportSettings::SaveSettings();
  TDBImportSettings::SetDefaultFieldType("");
  TDBImportSettings::LoadSettings();
  EXPECT_EQ(TDBImportSettings::GetDefaultFieldType(), "varchar(1000)");

  TFieldTypeNameMap map;
  map.SetDBType("DB2");
  // The saved setting replaces the ftString type, while ftMemo keeps its DB2 type blob.
  EXPECT_EQ(map.MapType("ftString"), "varchar(1000)");
  EXPECT_EQ(map.MapType("ftMemo"), "blob");
  // Resets the shared setting so that later tests see the default mapping.
  TDBImportSettings::SetDefaultFieldType("");
}

}  // namespace
}  // namespace lumbrix

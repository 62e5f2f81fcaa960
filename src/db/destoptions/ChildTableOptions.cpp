/*
 * Stores the child-table options in their own INI section, compares them and describes them.
 * Saving first deletes only this version's keys and then rewrites them. The path and table pairs
 * are numbered from 1 without gaps, because loading stops at the first missing PathN.
 * FLoadedSection records whether the section existed at load time, so turning the options off
 * still rewrites an existing section.
 */
#include "db/destoptions/ChildTableOptions.h"

#include <algorithm>

namespace lumbrix {

namespace {

constexpr const char* kScalarTable = "Table";
constexpr const char* kScalarJson = "Json";
constexpr const char* kAbsentKeep = "Keep";
constexpr const char* kAbsentClear = "Clear";

// An INI line ends at a line break; such a path cannot be stored and is derived again.
bool Storable(const std::string& text) {
  // Used when saving, where any pair with a line break in its path or table name is skipped.
  return text.find_first_of("\r\n") == std::string::npos;
}

// For example, "Path12" matches the stem "Path", while "Path" alone and "PathX" do not.
bool IsNumbered(std::string_view key, std::string_view stem) {
  return key.size() > stem.size() && StartsText(stem, key) &&
         key.find_first_not_of("0123456789", stem.size()) == std::string_view::npos;
}

// These are the only keys SaveToIni deletes before writing, so other keys in the section are left
// in place.
bool IsOwnKey(std::string_view key) {
  for (const char* name : {"Levels", "ScalarArrays", "AbsentArray", "CreateTables"})
    if (SameText(key, name))
      return true;
  return IsNumbered(key, "Path") || IsNumbered(key, "Table");
}

}  // namespace

void TChildTableOptions::SaveToIni(TIniFile& ini, const std::string& /*section*/) {
  // Untouched sessions stay byte for byte as they were.
  if (Levels <= 0 && Tables.empty() && !FLoadedSection && !ini.SectionExists(kSection))
    return;
  // Only the keys of this version go: a later version's keys stay for it.
  for (const std::string& key : ini.ReadSection(kSection))
    if (IsOwnKey(key))
      ini.DeleteKey(kSection, key);
  // From here on the section is written in full, including the default values.
  ini.WriteInteger(kSection, "Levels", Levels);
  ini.WriteString(kSection, "ScalarArrays", ScalarTables ? kScalarTable : kScalarJson);
  ini.WriteString(kSection, "AbsentArray", ClearAbsent ? kAbsentClear : kAbsentKeep);
  ini.WriteBool(kSection, "CreateTables", CreateTables);
  // The counter advances only for stored pairs. With Tables {a: x, "b\n": y, c: z}, the output is
  // Path1=a and Path2=c, so loading still finds c.
  int index = 0;
  for (const auto& [path, table] : Tables) {
    if (!Storable(path) || !Storable(table))
      continue;
    ++index;
    ini.WriteString(kSection, "Path" + std::to_string(index), path);
    ini.WriteString(kSection, "Table" + std::to_string(index), table);
  }
}

void TChildTableOptions::LoadFromIni(const TIniFile& ini, const std::string& /*section*/) {
  // When the section existed, a later save rewrites it even if Levels is now 0.
  FLoadedSection = ini.SectionExists(kSection);
  // A negative or missing Levels value becomes 0.
  Levels = std::max(ini.ReadInteger(kSection, "Levels", 0), 0);
  // Any value except "Json" means table mode, and only "Clear" sets ClearAbsent. Both values are
  // trimmed before comparison.
  ScalarTables =
      !SameText(Trim(ini.ReadString(kSection, "ScalarArrays", kScalarTable)), kScalarJson);
  ClearAbsent = SameText(Trim(ini.ReadString(kSection, "AbsentArray", kAbsentKeep)), kAbsentClear);
  CreateTables = ini.ReadBool(kSection, "CreateTables", false);
  Tables.clear();
  // Reading stops at the first missing PathN. A pair whose table name is empty after trimming is
  // skipped, but reading goes on to the next index.
  for (int index = 1;; ++index) {
    const std::string n = std::to_string(index);
    if (!ini.ValueExists(kSection, "Path" + n))
      break;
    const std::string table = Trim(ini.ReadString(kSection, "Table" + n, ""));
    if (!table.empty())
      Tables[ini.ReadString(kSection, "Path" + n, "")] = table;
  }
}

bool TChildTableOptions::SameAs(const TDataConvertModel& other) const {
  const auto* o = SameClassAs(*this, other);
  return o && o->Levels == Levels && o->ScalarTables == ScalarTables &&
         o->ClearAbsent == ClearAbsent && o->CreateTables == CreateTables && o->Tables == Tables;
}

// With no levels chosen, the text is only "Child table levels: 0". Otherwise each mapping is added
// on its own indented line, as "items -> Orders_items".
void TChildTableOptions::GetDescription(std::string& text) const {
  text = "Child table levels: " + std::to_string(Levels);
  if (Levels <= 0)
    return;
  text += std::string(", scalar arrays: ") + (ScalarTables ? kScalarTable : kScalarJson) +
          ", absent arrays: " + (ClearAbsent ? kAbsentClear : kAbsentKeep);
  for (const auto& [path, table] : Tables)
    text += "\r\n  " + path + " -> " + table;
}

}  // namespace lumbrix

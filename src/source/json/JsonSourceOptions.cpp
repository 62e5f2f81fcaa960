/*
 * Holds the JSON source settings (data item, sublevel, column sample size and scan bytes), saves
 * and loads them in an ini section, and compares them with another options object. They are pushed
 * onto the owned TJsonReader in ConfigureDataReader. Setting a data item that names a table also
 * sets the default destination name, derived from its last component.
 */
#include "source/json/JsonSourceOptions.h"

#include "base/StrUtils.h"

namespace lumbrix {

TJsonSourceOptions::TJsonSourceOptions() {
  FDataReader = CreateDataReader();
}

// The returned unique_ptr owns the reader; FJsonReader is a plain pointer into it, so it stays
// valid only while that owner keeps the reader.
std::unique_ptr<TDataReader> TJsonSourceOptions::CreateDataReader() {
  auto reader = std::make_unique<TJsonReader>();
  FJsonReader = reader.get();
  return reader;
}

void TJsonSourceOptions::SaveToIni(TIniFile& ini, const std::string& section) {
  TFileSourceOptions::SaveToIni(ini, section);
  ini.WriteString(section, "DataItem", FDataItem);
  ini.WriteInteger(section, "Sublevel", FSublevel);
  // Written only when set away from the defaults (most sessions never name them), and
  // removed when set back, so that an older value cannot outlive the change.
  if (FColumnSampleRecords != kDefaultColumnSample)
    ini.WriteInteger(section, "ColumnSampleRecords", FColumnSampleRecords);
  else
    ini.DeleteKey(section, "ColumnSampleRecords");
  if (FColumnScanBytes != TJsonReader::DefaultColumnScanBytes)
    ini.WriteString(section, "ColumnScanBytes", std::to_string(FColumnScanBytes));
  else
    ini.DeleteKey(section, "ColumnScanBytes");
}

void TJsonSourceOptions::LoadFromIni(const TIniFile& ini, const std::string& section) {
  TFileSourceOptions::LoadFromIni(ini, section);
  SetDataItem(ini.ReadString(section, "DataItem", ""));
  FSublevel = ini.ReadInteger(section, "Sublevel", 1);
  FColumnSampleRecords = ini.ReadInteger(section, "ColumnSampleRecords", kDefaultColumnSample);
  // The 64-bit value is stored as text; an empty or unparsable entry falls back to the default.
  FColumnScanBytes = TryStrToInt64(ini.ReadString(section, "ColumnScanBytes", ""))
                         .value_or(TJsonReader::DefaultColumnScanBytes);
}

bool TJsonSourceOptions::SameAs(const TDataConvertModel& other) const {
  const auto* o = SameClassAs(*this, other);
  if (!o || FDataItem != o->FDataItem || FSublevel != o->FSublevel ||
      FColumnSampleRecords != o->FColumnSampleRecords || FColumnScanBytes != o->FColumnScanBytes)
    return false;
  return TFileSourceOptions::SameAs(other);
}

bool TJsonSourceOptions::SelectsRecords(const std::string& path) {
  // An empty path reads the file's records just as "[]" does; it names no table.
  return path.empty() || path == "{}" || path == "[]";
}

void TJsonSourceOptions::SetDataItem(const std::string& path) {
  FDataItem = path;
  if (!SelectsRecords(path))
    FDefaultDestName = DeriveDestName(path);
}

void TJsonSourceOptions::ConfigureDataReader() {
  TFileSourceOptions::ConfigureDataReader();
  FJsonReader->SetFileName(SourceFile);
  // In N-to-N sets, a data item that yields no columns is replaced by the file's first child name.
  // TestDataItem has already changed the reader's data item either way.
  if (SetType == "SetTypeNToN") {
    if (!FJsonReader->TestDataItem(FDataItem))
      FJsonReader->SetDataItem(FJsonReader->GetFirstNodeName());
  } else {
    FJsonReader->SetDataItem(FDataItem);
  }
  FJsonReader->SetSublevel(FSublevel);
  FJsonReader->SetColumnSampleRecords(FColumnSampleRecords);
  FJsonReader->SetColumnScanBytes(FColumnScanBytes);
  // Uses the reader's data item, which may differ from FDataItem after the N-to-N replacement.
  if (!SelectsRecords(FJsonReader->DataItem()))
    FDefaultDestName = DeriveDestName(FJsonReader->DataItem());
}

// Only a component with "^" is singularised: "root|items^1" gives "items^1", then "items", then
// "item"; "categories^0" gives "category"; "root|items" stays "items".
std::string TJsonSourceOptions::DeriveDestName(const std::string& path) {
  std::string name = path;
  const std::size_t bar = name.rfind('|');
  if (bar != std::string::npos)
    name.erase(0, bar + 1);
  const std::size_t caret = name.find('^');
  if (caret == std::string::npos)
    return name;
  name.erase(caret);
  if (EndsText("ies", name))
    return LowerCase(name.substr(0, name.size() - 3)) + "y";
  if (EndsText("s", name))
    name.pop_back();
  return name;
}

}  // namespace lumbrix

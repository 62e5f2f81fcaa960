/*
 * Parses and stores a session's convert type. The text around the first "To" gives the source and
 * destination halves, and the presence of "Set" in each half classifies the import as one-to-one,
 * many-to-one or many-to-many. The four fields are written and read as plain INI keys.
 * CreateFromFile first finds the section by its header text, then loads it.
 */
#include "session/ConvertTypeOptions.h"

namespace lumbrix {

namespace {

// Letter case matters: "JsonSet" matches, "jsonset" does not.
bool HasSet(const std::string& text) {
  return text.find("Set") != std::string::npos;
}

}  // namespace

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::CreateFromConvertType(
    const std::string& convertType) {
  auto options = std::make_unique<TConvertTypeOptions>();
  options->ConvertType = convertType;
  options->SplitConvertType();
  return options;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::CreateFromFile(
    const std::string& fileName) {
  const std::string section = GetSessionSection(fileName);
  if (section.empty())
    return nullptr;
  auto options = std::make_unique<TConvertTypeOptions>();
  options->LoadFromFile(fileName, section);
  if (options->SourceType.empty() || options->DestType.empty())
    return nullptr;
  return options;
}

void TConvertTypeOptions::SplitConvertType() {
  // Splits at the first "To": "XmlSetToTable" gives "XmlSet" and "Table".
  const std::size_t to = ConvertType.find("To");
  if (to == std::string::npos) {
    SourceType.clear();
    DestType.clear();
  } else {
    SourceType = ConvertType.substr(0, to);
    DestType = ConvertType.substr(to + 2);
  }
  // Every split clears the store type, so Clone saves it and puts it back.
  SourceStoreType.clear();
}

void TConvertTypeOptions::Clone(const TConvertTypeOptions& other) {
  ConvertType = other.ConvertType;
  SourceType = other.SourceType;
  DestType = other.DestType;
  SourceStoreType = other.SourceStoreType;
  // Both halves are derived again only when one of them is empty.
  if (SourceType.empty() || DestType.empty()) {
    const std::string store = SourceStoreType;
    SplitConvertType();
    SourceStoreType = store;
  }
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::Clone() const {
  auto copy = std::make_unique<TConvertTypeOptions>();
  copy->Clone(*this);
  return copy;
}

void TConvertTypeOptions::SaveToIni(TIniFile& ini, const std::string& section) {
  ini.WriteString(section, "ConvertType", ConvertType);
  ini.WriteString(section, "SourceType", SourceType);
  ini.WriteString(section, "DestType", DestType);
  ini.WriteString(section, "SourceStoreType", SourceStoreType);
}

void TConvertTypeOptions::LoadFromIni(const TIniFile& ini, const std::string& section) {
  ConvertType = ini.ReadString(section, "ConvertType", "");
  SourceType = ini.ReadString(section, "SourceType", "");
  DestType = ini.ReadString(section, "DestType", "");
  SourceStoreType = ini.ReadString(section, "SourceStoreType", "");
}

bool TConvertTypeOptions::SameAs(const TDataConvertModel& other) const {
  const auto* o = SameClassAs(*this, other);
  return o && ConvertType == o->ConvertType && SourceType == o->SourceType &&
         DestType == o->DestType && SourceStoreType == o->SourceStoreType;
}

bool TConvertTypeOptions::Is1To1() const {
  // A "Set" only in the destination half makes all three of these false.
  return !HasSet(SourceType) && !HasSet(DestType);
}

bool TConvertTypeOptions::IsNTo1() const {
  return HasSet(SourceType) && !HasSet(DestType);
}

bool TConvertTypeOptions::IsNToN() const {
  return HasSet(SourceType) && HasSet(DestType);
}

std::string TConvertTypeOptions::GetTypeText() const {
  return "ConvertType: " + ConvertType + ", SourceType: " + SourceType + ", DestType: " + DestType +
         ", SourceStoreType: " + SourceStoreType;
}

std::string TConvertTypeOptions::BaseTypeOf(const std::string& setType) {
  // Without "Set", find gives npos and substr returns the whole text.
  return setType.substr(0, setType.find("Set"));
}

}  // namespace lumbrix

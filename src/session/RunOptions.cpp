/*
 * Reads, writes and compares two groups of conversion options in an INI section: the row window
 * (type, rows to load, rows to skip) and miscellaneous settings (error allowance and log file).
 * The window also checks its values and turns them into a row limit.
 */
#include "session/RunOptions.h"

#include <limits>

#include "base/Errors.h"
#include "base/StrUtils.h"

namespace lumbrix {

void TConvertRowsSelectOptions::SaveToIni(TIniFile& ini, const std::string& section) {
  ini.WriteString(section, "LoadRowsType", LoadRowsType);
  ini.WriteInteger(section, "LoadRows", LoadRows);
  ini.WriteInteger(section, "SkipRows", SkipRows);
}

// Missing keys give an empty type, so no part window, and zero counts.
void TConvertRowsSelectOptions::LoadFromIni(const TIniFile& ini, const std::string& section) {
  LoadRowsType = ini.ReadString(section, "LoadRowsType", "");
  LoadRows = ini.ReadInteger(section, "LoadRows", 0);
  SkipRows = ini.ReadInteger(section, "SkipRows", 0);
}

bool TConvertRowsSelectOptions::SameAs(const TDataConvertModel& other) const {
  const auto* o = SameClassAs(*this, other);
  // SameClassAs yields null for a model of another class, which then never compares equal.
  return o && LoadRowsType == o->LoadRowsType && LoadRows == o->LoadRows && SkipRows == o->SkipRows;
}

bool TConvertRowsSelectOptions::IsPart() const {
  return SameText(LoadRowsType, "part");
}

// Only a part window is checked; for example, SkipRows -3 raises "SkipRows (-3) can not be
// negative."
void TConvertRowsSelectOptions::CheckWindow() const {
  if (!IsPart())
    return;
  if (SkipRows < 0)
    throw ELumbrixError("SkipRows (" + std::to_string(SkipRows) + ") can not be negative.");
  if (LoadRows < 0)
    throw ELumbrixError("LoadRows (" + std::to_string(LoadRows) + ") can not be negative.");
}

// LoadRows 500 gives 500; 0, or a negative value outside part mode, gives the largest int64.
std::int64_t TConvertRowsSelectOptions::MaxRows() const {
  // A file written without a row count (or by hand, with SkipRows only) means "the rest".
  return LoadRows > 0 ? LoadRows : std::numeric_limits<std::int64_t>::max();
}

void TConvertMiscOptions::SaveToIni(TIniFile& ini, const std::string& section) {
  ini.WriteInteger(section, "ErrorsToAllow", ErrorsToAllow);
  ini.WriteString(section, "LogFile", FStoredLogFile.ToStore(ini, LogFile));
}

void TConvertMiscOptions::LoadFromIni(const TIniFile& ini, const std::string& section) {
  ErrorsToAllow = ini.ReadInteger(section, "ErrorsToAllow", kDefaultErrorsToAllow);
  LogFile = FStoredLogFile.Load(ini, ini.ReadString(section, "LogFile", ""));
}

bool TConvertMiscOptions::SameAs(const TDataConvertModel& other) const {
  const auto* o = SameClassAs(*this, other);
  return o && LogFile == o->LogFile && ErrorsToAllow == o->ErrorsToAllow;
}

}  // namespace lumbrix

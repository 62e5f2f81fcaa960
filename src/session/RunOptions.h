#pragma once

#include <cstdint>
#include <string>

#include "session/DataConvertModel.h"

namespace lumbrix {

// Which rows of each item are loaded: all, or with LoadRowsType "part" (any letter case) the
// LoadRows rows after the first SkipRows (LoadRows 0: every row after them).
class TConvertRowsSelectOptions : public TDataConvertModel {
 public:
  void SaveToIni(TIniFile& ini, const std::string& section) override;
  void LoadFromIni(const TIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;

  bool IsPart() const;
  // Raises for a negative SkipRows or LoadRows when the window is in use: a window that
  // starts before the first row would read an empty row and lose the last one.
  void CheckWindow() const;
  // The most rows the window shows.
  std::int64_t MaxRows() const;

  std::string LoadRowsType;
  int LoadRows = 0;
  int SkipRows = 0;
};

// The error limit of a run (0: no limit) and the per-run log file of the interactive run.
class TConvertMiscOptions : public TDataConvertModel {
 public:
  static constexpr int kDefaultErrorsToAllow = 50;

  void SaveToIni(TIniFile& ini, const std::string& section) override;
  // A file without "ErrorsToAllow" gives 50; a relative "LogFile" is taken against the
  // session file's folder.
  void LoadFromIni(const TIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;

  int ErrorsToAllow = 0;
  std::string LogFile;

 private:
  TStoredPath FStoredLogFile;
};

}  // namespace lumbrix

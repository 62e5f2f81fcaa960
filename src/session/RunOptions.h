#pragma once

#include <string>

#include "session/DataConvertModel.h"

namespace lumbrix {

// Which rows of each item are loaded: all, or with LoadRowsType "part" (any letter case) the
// LoadRows rows after the first SkipRows.
class TConvertRowsSelectOptions : public TDataConvertModel {
 public:
  void SaveToIni(TIniFile& ini, const std::string& section) override;
  void LoadFromIni(const TIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;

  bool IsPart() const;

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

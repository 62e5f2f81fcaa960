#pragma once

#include <string>

#include "db/logon/LogonOption.h"

namespace lumbrix {

// Logon values of an embedded SQLite database: the path of its file in FDatabase.
//
// An unattended run opens only a database file that exists, unless its logon asks for a new
// one (command line "createdb=1", logon section "CreateDB=1"): a mistyped name would
// otherwise make an empty database and fail later on a missing table. The desktop program
// creates the file the user picked.
class TSqliteDBLogonOption : public TDBLogonOption {
 public:
  TSqliteDBLogonOption() { FUseUnicode = "True"; }

  // "Please choose/enter Database File." when no file is named.
  bool Validate() override;
  // "database" names the file; "createdb" (1, true or yes) allows a new one.
  void LoadFromParams(const TNameValueList& params) override;
  // ` dbtype="Sqlite" database="<file>"`: the kind travels with the file name so that a
  // batch run logs on to the same kind.
  std::string GetParamsText() const override;
  void AssignFromConnection(TDBConnection& connection) override;
  void AssignToConnection(TDBConnection& connection) override;
  std::string GetDBType() const override { return "Sqlite"; }
  // The file path.
  std::string GetConnectionCaption(const TDBConnection& connection) const override;

  std::string FDatabase;
  // A missing database file may be created in an unattended run.
  bool FCreateDatabase = false;

 protected:
  void ReadRegistryValues(TSettingsStore& store) override;
  void WriteRegistryValues(TSettingsStore& store) override;
  void ReadIniValues(const TIniFile& ini, const std::string& section) override;
  void WriteIniValues(TIniFile& ini, const std::string& section) override;
};

}  // namespace lumbrix

/*
 * Moves the logon of an embedded SQLite database between command-line parameters, the settings
 * store, a logon INI section and a database connection. Each Read/Write override runs the base
 * class's version first and then handles the database path. CreateDB is read only from the
 * parameters and the INI section. AssignToConnection also decides whether a missing file may be
 * created.
 */
#include "db/logon/SqliteDBLogonOption.h"

#include "base/IniFile.h"
#include "base/IniPaths.h"
#include "base/RunContext.h"
#include "base/SettingsStore.h"
#include "db/access/DBConnection.h"
#include "db/access/SqliteProvider.h"

namespace lumbrix {

bool TSqliteDBLogonOption::Validate() {
  if (!FDatabase.empty())
    return true;
  FErrorMessage = "Please choose/enter Database File.";
  return false;
}

namespace {

// A number counts when it is nonzero ("0" no, "2" yes). Any other text counts only when it is
// "true" or "yes" in any case, so "on" gives false.
bool IsYes(const std::string& text) {
  const std::optional<std::int64_t> number = TryStrToInt64(text);
  return number ? *number != 0 : SameText(text, "true") || SameText(text, "yes");
}

}  // namespace

void TSqliteDBLogonOption::LoadFromParams(const TNameValueList& params) {
  FDatabase = Trim(params.Value("database"));
  FCreateDatabase = IsYes(Trim(params.Value("createdb")));
  // Parameters carry no credentials for a database file, so those left from an earlier logon are
  // dropped.
  FUsername.clear();
  FPassword.clear();
}

std::string TSqliteDBLogonOption::GetParamsText() const {
  return " dbtype=\"Sqlite\" database=\"" + FDatabase + "\"";
}

void TSqliteDBLogonOption::AssignFromConnection(TDBConnection& connection) {
  FDatabase = connection.Database();
  FUsername = connection.Username();
  FPassword = connection.Password();
}

void TSqliteDBLogonOption::AssignToConnection(TDBConnection& connection) {
  // A file database has no server or port; clearing them keeps the values of a previous server
  // logon off this connection.
  connection.SetServer("");
  connection.SetPort(0);
  connection.SetDatabase(FDatabase);
  connection.SetUsername(FUsername);
  connection.SetPassword(FPassword);
  connection.SpecificOptions().SetValue("UseUnicode", FUseUnicode);
  // With createdb=1 on the command line this passes "True"; without it, a command-line run passes
  // "False".
  const bool mayCreate = FCreateDatabase || !RunContext().IsCommandLineMode();
  connection.SpecificOptions().SetValue(kSqliteCreateMissingOption, mayCreate ? "True" : "False");
}

std::string TSqliteDBLogonOption::GetConnectionCaption(const TDBConnection&) const {
  return FDatabase;
}

void TSqliteDBLogonOption::ReadRegistryValues(TSettingsStore& store) {
  TDBLogonOption::ReadRegistryValues(store);
  FDatabase = store.ReadString("Database");
}

void TSqliteDBLogonOption::WriteRegistryValues(TSettingsStore& store) {
  TDBLogonOption::WriteRegistryValues(store);
  store.WriteString("Database", FDatabase);
}

void TSqliteDBLogonOption::ReadIniValues(const TIniFile& ini, const std::string& section) {
  TDBLogonOption::ReadIniValues(ini, section);
  // The stored path goes through ResolveIniPath with this INI file before it is kept.
  FDatabase = ResolveIniPath(ini, ini.ReadString(section, "Database", ""));
  FCreateDatabase = ini.ReadBool(section, "CreateDB", false);
}

void TSqliteDBLogonOption::WriteIniValues(TIniFile& ini, const std::string& section) {
  TDBLogonOption::WriteIniValues(ini, section);
  ini.WriteString(section, "Database", FDatabase);
}

}  // namespace lumbrix

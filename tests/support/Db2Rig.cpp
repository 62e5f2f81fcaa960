/*
 * Reads the DB2 rig's rig.env as name=value lines into a TDb2Rig, and exports the ODBC variables
 * it names to the process environment. It also writes a logon section that reaches the rig. A
 * missing file yields nullopt. The LeakSanitizer hook below suppresses leaks reported inside
 * psqlodbcw.so.
 */
#include "support/Db2Rig.h"

#include <cstdlib>
#include <fstream>

#include "base/IniFile.h"
#include "base/StrUtils.h"
#include "db/logon/PasswordCipher.h"

namespace lumbrix::test {

std::optional<TDb2Rig> LoadDb2Rig() {
  std::string file;
  // A non-empty LUMBRIX_DB2RIG_ENV wins; an empty value counts as unset.
  if (const char* env = std::getenv("LUMBRIX_DB2RIG_ENV"); env && *env)
    file = env;
  else
    file = std::string(LUMBRIX_DB2RIG_STATE_DIR) + "/rig.env";
  std::ifstream in(file);
  if (!in)
    return std::nullopt;
  TNameValueList values;
  for (std::string line; std::getline(in, line);)
    if (!Trim(line).empty())
      values.AddLine(line);
  // These are set with overwrite before the rig is returned, so any connection opened afterwards
  // sees the rig's ODBC files rather than earlier values.
  setenv("ODBCSYSINI", values.Value("ODBCSYSINI").c_str(), 1);
  setenv("ODBCINI", values.Value("ODBCINI").c_str(), 1);
  TDb2Rig rig;
  rig.Dsn = values.Value("LUMBRIX_RIG_DSN");
  rig.User = values.Value("LUMBRIX_RIG_USER");
  rig.Password = values.Value("LUMBRIX_RIG_PASSWORD");
  rig.Host = values.Value("LUMBRIX_RIG_HOST");
  // A missing or non-numeric port gives 0.
  rig.Port = StrToIntDef(values.Value("LUMBRIX_RIG_PORT"), 0);
  rig.Database = values.Value("LUMBRIX_RIG_DATABASE");
  return rig;
}

void WriteDb2RigLogon(TIniFile& ini, const std::string& section, const TDb2Rig& rig) {
  ini.WriteString(section, "DBType", "DB2");
  ini.WriteString(section, "Username", rig.User);
  ini.WriteString(section, "PasswordEncrypted", "1");
  ini.WriteString(section, "Password", EncryptPassword(rig.Password));
  // The section's Database is the data source name, not rig.Database; rig.Database is only used by
  // the direct psql access.
  ini.WriteString(section, "Database", rig.Dsn);
  ini.WriteString(section, "Protocol", "Standard");
}

}  // namespace lumbrix::test

// psqlODBC leaks its error record for every statement that fails (seen with a plain ODBC
// program too), and the rig tests fail statements on purpose; LeakSanitizer reads this.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:psqlodbcw.so\n";
}

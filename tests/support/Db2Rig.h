#pragma once

#include <optional>
#include <string>

namespace lumbrix {
class TIniFile;
}

namespace lumbrix::test {

// How to reach the DB2 rig (tests/rig/db2rig.sh), read from its rig.env. The file is found
// through LUMBRIX_DB2RIG_ENV, else in the build's db2rig folder where CTest's fixture starts
// the rig. Loading also points unixODBC at the rig's odbc.ini (ODBCSYSINI, ODBCINI).
struct TDb2Rig {
  std::string Dsn;
  std::string User;
  std::string Password;
  std::string Host;
  int Port = 0;
  std::string Database;
};

// nullopt when the rig is not running.
std::optional<TDb2Rig> LoadDb2Rig();

// Writes the logon section that reaches the rig through its data source name (protocol
// "Standard"), with the password stored encrypted as the logon dialog stores it.
void WriteDb2RigLogon(TIniFile& ini, const std::string& section, const TDb2Rig& rig);

// The message for a test that needs the rig when it is not running.
inline const char* Db2RigMissingMessage() {
  return "The DB2 rig is not running: run the tests through ctest, or start it with "
         "tests/rig/db2rig.sh start <build>/db2rig";
}

}  // namespace lumbrix::test

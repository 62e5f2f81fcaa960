/*
 * Gives default driver-statement behaviour for drivers without parameter arrays, and maps provider
 * names to three provider objects.
 */
#include "db/access/DBDriver.h"

#include "db/access/DBDriver.h"
#include "db/access/OdbcProvider.h"
#include "db/access/SqliteProvider.h"

namespace lumbrix {

// Default for drivers whose connections do not report SupportsParamArrays; callers check that
// before calling.
void TDBDriverStatement::ExecuteArray(const TDBParamArray&, std::size_t, std::size_t) {
  throw EDBError("The driver does not take parameter arrays");
}

void TDBDriverStatement::ExecuteRowGroups(const TDBParamArray&, std::size_t, std::size_t) {
  throw EDBError("The driver does not take parameter arrays");
}

// The providers are function-local statics, built on the first call and shared by every caller for
// the rest of the program.
TDBProvider& GetDBProvider(std::string_view providerName) {
  static TSqliteProvider sqlite;
  static TOdbcProvider db2(TOdbcProvider::TKind::DB2);
  static TOdbcProvider odbc(TOdbcProvider::TKind::DataSource);
  if (SameText(providerName, sqlite.Name()))
    return sqlite;
  if (SameText(providerName, db2.Name()))
    return db2;
  if (SameText(providerName, odbc.Name()))
    return odbc;
  throw ELumbrixError("Provider '" + std::string(providerName) + "' is not registered");
}

}  // namespace lumbrix

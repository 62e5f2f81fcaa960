#pragma once

#include "db/access/DBDriver.h"

namespace lumbrix {

// The connection's specific option that says whether a missing database file is created
// ("True", the default) or refused ("False").
inline constexpr const char* kSqliteCreateMissingOption = "CreateMissing";

// The embedded kind: libsqlite3 in process. The connection's database is the file name
// (created when missing, unless the option above says otherwise; a new file is never
// created through a link); server, port, user and password are not used.
class TSqliteProvider : public TDBProvider {
 public:
  std::string_view Name() const override { return "SQLite"; }
  std::unique_ptr<TDBDriverConnection> Connect(const TDBConnectParams& params) override;
};

// Splits a declared column type such as "VARCHAR(50)" or "decimal(10, 2)" into its name and
// the numbers in parentheses (0 when absent).
void SplitDeclaredType(std::string_view declared, std::string& name, int& first, int& second);
// The field type for a declared SQLite column type ("" for an expression column).
TFieldType SqliteDeclaredFieldType(std::string_view declared);

}  // namespace lumbrix

#pragma once

#include <string>
#include <string_view>

// Names of the database kinds and of the classes made per kind through the class registry.
namespace lumbrix {

// The kind name used in class names: a name containing (without case) "postgres" gives
// "Postgres", "sql server" "MsSql", "mysql" "Mysql", "sqlite" "Sqlite", "dbf" "DBF", tested
// in this order; any other name is returned unchanged ("DB2" stays "DB2").
std::string NormalizeDBType(std::string_view name);

// "U" + kind + suffix + ".T" + kind + suffix with the kind normalized:
// GetDBClassName("DB2", "DBHelper") == "UDB2DBHelper.TDB2DBHelper".
std::string GetDBClassName(std::string_view kind, std::string_view suffix);

// The data-access provider name of a kind: "MsSql" -> "SQL Server", "Mysql" -> "MySQL",
// "Postgres" -> "PostgreSQL", "Sqlite" -> "SQLite", others unchanged ("DB2").
std::string GetProviderNameOfKind(std::string_view kind);

}  // namespace lumbrix

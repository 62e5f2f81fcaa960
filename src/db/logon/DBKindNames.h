#pragma once

#include <string>
#include <string_view>

namespace lumbrix {

// The kind name under which database-specific classes are registered: a name mentioning
// "postgres", "sql server", "mysql", "sqlite" or "dbf" (any case, tested in that order)
// gives "Postgres", "MsSql", "Mysql", "Sqlite" or "DBF"; any other name is kept ("DB2").
std::string NormalizeDBType(std::string_view name);

// The registry name of the class of `kind` with `suffix`: ("DB2", "Writer") gives
// "UDB2Writer.TDB2Writer".
std::string GetDBClassName(std::string_view kind, std::string_view suffix);

}  // namespace lumbrix

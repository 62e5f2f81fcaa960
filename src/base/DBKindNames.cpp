/*
 * Maps free-form database kind names onto the spellings used for registry class names and provider
 * names. NormalizeDBType does a case-insensitive substring search over a fixed table, and both
 * other functions start from its result.
 */
#include "base/DBKindNames.h"

#include "base/StrUtils.h"

namespace lumbrix {

std::string NormalizeDBType(std::string_view name) {
  // The first matching entry wins, so a name containing both "postgres" and "mysql" gives
  // "Postgres".
  static const std::pair<const char*, const char*> kinds[] = {{"postgres", "Postgres"},
                                                              {"sql server", "MsSql"},
                                                              {"mysql", "Mysql"},
                                                              {"sqlite", "Sqlite"},
                                                              {"dbf", "DBF"}};
  const std::string lower = LowerCase(name);
  for (const auto& [part, kind] : kinds)
    if (lower.find(part) != std::string::npos)
      return kind;
  return std::string(name);
}

std::string GetDBClassName(std::string_view kind, std::string_view suffix) {
  const std::string name = NormalizeDBType(kind) + std::string(suffix);
  // For kind "postgresql" and suffix "Helper", name is "PostgresHelper", giving
  // "UPostgresHelper.TPostgresHelper".
  return "U" + name + ".T" + name;
}

std::string GetProviderNameOfKind(std::string_view kind) {
  static const std::pair<const char*, const char*> providers[] = {{"MsSql", "SQL Server"},
                                                                  {"Mysql", "MySQL"},
                                                                  {"Postgres", "PostgreSQL"},
                                                                  {"Sqlite", "SQLite"}};
  // Normalizing first lets "Microsoft SQL Server" become "MsSql" and then "SQL Server"; "DBF" has
  // no provider entry and comes back as "DBF".
  const std::string normalized = NormalizeDBType(kind);
  for (const auto& [from, to] : providers)
    if (normalized == from)
      return to;
  return normalized;
}

}  // namespace lumbrix

/*
 * Maps free-text database kind names to the short kind used in class registry names, and builds
 * those names in the form "U<kind><suffix>.T<kind><suffix>".
 */
#include "db/logon/DBKindNames.h"

#include "app/StrUtils.h"

namespace lumbrix {

std::string NormalizeDBType(std::string_view name) {
  struct TKind {
    std::string_view Needle;
    std::string_view Kind;
  };
  static constexpr TKind kKinds[] = {{"postgres", "Postgres"},
                                     {"sql server", "MsSql"},
                                     {"mysql", "Mysql"},
                                     {"sqlite", "Sqlite"},
                                     {"dbf", "DBF"}};
  const std::string lower = LowerCase(name);
  for (const TKind& kind : kKinds) {
    // A substring match on the lower-cased name, and the first entry wins: "PostgreSQL" gives
    // "Postgres". An unmatched name is returned with its own case.
    if (lower.find(kind.Needle) != std::string::npos) {
      return std::string(kind.Kind);
    }
  }
  return std::string(name);
}

std::string GetDBClassName(std::string_view kind, std::string_view suffix) {
  const std::string name = NormalizeDBType(kind) + std::string(suffix);
  return "U" + name + ".T" + name;
}

}  // namespace lumbrix

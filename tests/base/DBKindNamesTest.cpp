/*
 * A table-driven check that NormalizeDBType maps display names and aliases to short kind names,
 * for example "sqlite3" to "Sqlite". It also checks that GetDBClassName builds
 * "U<Kind><Role>.T<Kind><Role>" after normalizing the kind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/DBKindNames.h"

namespace lumbrix {
namespace {

TEST(DBKindNamesTest, NormalizesKindsAndBuildsClassNames) {
  struct TCase {
    std::string Kind, Normalized;
  };
  const std::vector<TCase> cases = {
      {"DB2", "DB2"},
      {"PostgreSQL", "Postgres"},
      {"Microsoft SQL Server", "MsSql"},
      {"MySQL", "Mysql"},
      {"SQLite", "Sqlite"},
      {"sqlite3", "Sqlite"},
      {"dBase DBF", "DBF"},
      {"Oracle", "Oracle"},
      {"", ""},
      {"mysql on postgres", "Postgres"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    EXPECT_EQ(NormalizeDBType(c.Kind), c.Normalized);
  }
  EXPECT_EQ(GetDBClassName("DB2", "Writer"), "UDB2Writer.TDB2Writer");
  EXPECT_EQ(GetDBClassName("SQLite", "DateFormatParser"),
            "USqliteDateFormatParser.TSqliteDateFormatParser");
}

}  // namespace
}  // namespace lumbrix

#pragma once

#include <string>
#include <vector>

#include "db/dictionary/DBDictionary.h"

namespace lumbrix {

// SQLite: one database file without schemas; keys from the table's own declaration.
class TSqliteDBDictionary : public TUniDBDictionary {
 public:
  std::vector<std::string> GetSchemas() override { return {}; }
  std::string GetDefaultSchema() override { return {}; }
  // Primary-key columns from pragma table_info; an INTEGER PRIMARY KEY column (the row id,
  // numbered by the database when not given) counts as generated.
  void GetConstraints(const std::string& schema, const std::string& table,
                      TTableInfo& info) override;
};

}  // namespace lumbrix

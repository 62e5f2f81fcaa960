#pragma once

#include <string>
#include <vector>

#include "db/dictionary/DBDictionary.h"

namespace lumbrix {

// DB2: schemas from sysibm.SYSSCHEMATA, keys and identity columns from syscat.COLUMNS.
class TDB2DBDictionary : public TUniDBDictionary {
 public:
  std::string NormalizeName(const std::string& name) const override;
  std::vector<std::string> GetSchemas() override;
  std::string GetDefaultSchema() override;
  void GetConstraints(const std::string& schema, const std::string& table,
                      TTableInfo& info) override;
};

}  // namespace lumbrix

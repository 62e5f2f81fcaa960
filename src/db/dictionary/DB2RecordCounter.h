#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace lumbrix {

class TDBConnection;
class TDBQuery;

// Reads the DB2 server's version and counts the rows of a query. Errors answer empty or 0.
class TDB2RecordCounter {
 public:
  TDB2RecordCounter();
  ~TDB2RecordCounter();

  // Not owned.
  void SetConnection(TDBConnection* connection);
  // VERSIONNUMBER of sysibm.sysversions as text; kept after the first read.
  std::string GetVersion();
  bool IsVersion6();
  std::int64_t CountRows(const std::string& statement);

 private:
  std::unique_ptr<TDBQuery> FQuery;
  std::string FVersion;
};

}  // namespace lumbrix

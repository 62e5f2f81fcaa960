/*
 * Wraps one query on a DB2 connection to read the server version and count rows. SetConnection
 * must be called before either read. The version is stored in FVersion; IsVersion6 runs the query
 * only while that text is empty. Every failure is logged at debug level and answered with an empty
 * text or 0.
 */
#include "db/dictionary/DB2RecordCounter.h"

#include "base/Log.h"
#include "db/access/DBQuery.h"

namespace lumbrix {

TDB2RecordCounter::TDB2RecordCounter() : FQuery(std::make_unique<TDBQuery>()) {}

TDB2RecordCounter::~TDB2RecordCounter() = default;

void TDB2RecordCounter::SetConnection(TDBConnection* connection) {
  FQuery->SetConnection(connection);
}

std::string TDB2RecordCounter::GetVersion() {
  // Each call runs the query again and overwrites FVersion. An empty result or an error leaves the
  // text empty.
  try {
    FQuery->SetSQL("select VERSIONNUMBER from sysibm.sysversions");
    FQuery->Open();
    FVersion = FQuery->Eof() ? std::string() : FQuery->Fields(0).AsString();
    FQuery->Close();
  } catch (const std::exception& e) {
    TLog::GetLogger("Global").Debug(std::string("TDB2RecordCounter.GetVersion: ") + e.what());
    FVersion.clear();
  }
  return FVersion;
}

bool TDB2RecordCounter::IsVersion6() {
  // Because a failed read leaves FVersion empty, every call queries again until one read succeeds.
  if (FVersion.empty())
    GetVersion();
  // Only the first character is checked, so "6.1" and "61" both count as version 6.
  return !FVersion.empty() && FVersion[0] == '6';
}

std::int64_t TDB2RecordCounter::CountRows(const std::string& statement) {
  try {
    // The statement becomes a derived table: "select * from t" turns into "select count(1) from
    // (select * from t)".
    FQuery->SetSQL("select count(1) from (" + statement + ")");
    FQuery->Open();
    const std::int64_t count = FQuery->Eof() ? 0 : FQuery->Fields(0).AsLargeInt();
    FQuery->Close();
    return count;
  } catch (const std::exception& e) {
    // A failure also returns 0, so it looks the same as a query with no rows.
    TLog::GetLogger("Global").Debug(std::string("TDB2RecordCounter.CountRows: ") + e.what());
    return 0;
  }
}

}  // namespace lumbrix

#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/StrUtils.h"

namespace lumbrix {
class TDBConnection;
class TDBDataSet;
class TDBQuery;
class TDBScript;
}  // namespace lumbrix

namespace lumbrix::ui {

// What one run of the SQL window asks for.
struct TSqlRunRequest {
  std::string Sql;
  TNameValueList MacroValues;
  bool RecordCount = false;
  std::size_t FirstBatch = 200;
};

// What one run gave: an open query (its first rows in the data set) or the rows the
// statements changed, and the error that ended it, if any.
struct TSqlRunOutcome {
  bool QueryOpen = false;
  std::optional<std::int64_t> RecordCount;
  std::int64_t AffectedTotal = 0;
  std::string Error;
};

// Runs the statement text of the SQL window. Everything here may run on a worker thread
// while the window keeps painting; the window touches the query, script and data set only
// when the run has ended, and stops a run with TDBConnection::Interrupt.
class TSqlExecution {
 public:
  TSqlExecution(TDBQuery& query, TDBScript& script, TDBDataSet& data)
      : FQuery(query), FScript(script), FData(data) {}

  // Called on the running thread whenever the affected total passes a multiple of 1000.
  std::function<void(std::int64_t total)> OnAffectedProgress;
  // Called on the running thread when a query's first rows are in the data set and only
  // its record count is still to come; from then on the run no longer touches the data set.
  std::function<void()> OnFirstRows;

  TSqlRunOutcome Run(const TSqlRunRequest& request);

  // Whether the text runs as a query (a grid of rows) rather than as a script.
  static bool IsQueryText(const std::string& sql);
  // Whether a record count may be asked for the query text at all.
  static bool CountableQuery(const std::string& sql);
  // The table a single-table select reads, as written; empty when there is none.
  static std::string SelectedTable(const std::string& sql);

 private:
  void OpenQuery(const std::string& sql, const TSqlRunRequest& request, TSqlRunOutcome& outcome);
  void RunScript(const std::string& sql, const TSqlRunRequest& request, TSqlRunOutcome& outcome);
  std::optional<std::int64_t> CountRecords(const std::string& sql);

  TDBQuery& FQuery;
  TDBScript& FScript;
  TDBDataSet& FData;
};

}  // namespace lumbrix::ui

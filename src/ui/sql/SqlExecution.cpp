#include "ui/sql/SqlExecution.h"

#include <regex>

#include "base/Errors.h"
#include "db/access/DBConnection.h"
#include "db/access/DBDataSet.h"
#include "db/access/DBQuery.h"
#include "db/access/DBScript.h"

namespace lumbrix::ui {

namespace {

std::string LowerTrimmed(const std::string& sql) {
  return LowerCase(Trim(sql));
}

std::string WithoutTrailingSemicolons(std::string sql) {
  sql = Trim(sql);
  while (!sql.empty() && sql.back() == ';')
    sql = Trim(sql.substr(0, sql.size() - 1));
  return sql;
}

}  // namespace

bool TSqlExecution::IsQueryText(const std::string& sql) {
  const std::string lower = LowerTrimmed(sql);
  // The check is a case-insensitive prefix test, so text beginning with a comment or with WITH
  // takes the script path.
  return lower.starts_with("select") || lower.starts_with("pragma");
}

bool TSqlExecution::CountableQuery(const std::string& sql) {
  const std::string lower = LowerTrimmed(sql);
  // A pivot preceded by a space anywhere in the text rules counting out, as in select * from t
  // pivot (...).
  return !lower.starts_with("pragma") && lower.find(" pivot") == std::string::npos;
}

std::string TSqlExecution::SelectedTable(const std::string& sql) {
  // One table after FROM, perhaps with a schema, and nothing that joins a second one.
  static const std::regex pattern(
      R"(^\s*select\s[\s\S]*?\sfrom\s+((?:"[^"]+"|[\w$#@]+)(?:\.(?:"[^"]+"|[\w$#@]+))?)\s*(?:(?:where|order|limit|fetch)\s[\s\S]*|;)?\s*$)",
      std::regex::icase);
  std::smatch match;
  // Text the pattern does not fit, such as a join or a group by, gives an empty name.
  if (!std::regex_match(sql, match, pattern))
    return {};
  // Group 1 keeps quotes and the schema, for example "s"."T" or s.t.
  return match[1].str();
}

TSqlRunOutcome TSqlExecution::Run(const TSqlRunRequest& request) {
  TSqlRunOutcome outcome;
  const std::string sql = ExpandScriptMacros(request.Sql, request.MacroValues);
  try {
    if (IsQueryText(sql))
      OpenQuery(sql, request, outcome);
    else
      RunScript(sql, request, outcome);
  } catch (const ELumbrixError& error) {
    outcome.Error = error.what();
    outcome.QueryOpen = false;
  }
  // The query stays active only when the outcome reports it open.
  if (!outcome.QueryOpen && FQuery.Active())
    FQuery.Close();
  return outcome;
}

void TSqlExecution::OpenQuery(const std::string& sql, const TSqlRunRequest& request,
                              TSqlRunOutcome& outcome) {
  FQuery.Close();
  FQuery.SetParamCheck(false);
  // Trailing semicolons are stripped here and again inside the count subquery, where one would
  // break the SQL.
  FQuery.SetSQL(WithoutTrailingSemicolons(sql));
  FQuery.Open();
  FData.BeginLoad(FQuery);
  FData.FetchFrom(FQuery, request.FirstBatch);
  outcome.QueryOpen = true;
  if (request.RecordCount && CountableQuery(sql)) {
    // Counting may take long on a big table; the rows are shown meanwhile.
    if (OnFirstRows)
      OnFirstRows();
    // std::nullopt means no count is shown.
    outcome.RecordCount = CountRecords(sql);
  }
}

std::optional<std::int64_t> TSqlExecution::CountRecords(const std::string& sql) {
  // A count the database refuses (an unusual statement, a type it cannot count) only leaves
  // the count out; the rows are there already.
  try {
    TDBQuery count(FQuery.Connection());
    count.SetParamCheck(false);
    count.SetSQL("SELECT COUNT(*) FROM (" + WithoutTrailingSemicolons(sql) + ") lumbrix_count");
    count.Open();
    if (count.Eof())
      return std::nullopt;
    return TryStrToInt64(count.Fields(0).AsString());
  } catch (const ELumbrixError&) {
    return std::nullopt;
  }
}

void TSqlExecution::RunScript(const std::string& sql, const TSqlRunRequest& request,
                              TSqlRunOutcome& outcome) {
  FQuery.Close();
  FScript.SetSQL(sql);
  FScript.ClearMacroValues();
  FScript.SetDataSet(&FQuery);
  FScript.OnAfterExecute = [this, &outcome](const std::string&, std::int64_t rows) {
    // Statements that leave a result set open, or report no rows, add nothing.
    if (FQuery.Active() || rows <= 0)
      return;
    const std::int64_t before = outcome.AffectedTotal;
    outcome.AffectedTotal += rows;
    // Progress fires when the total crosses a multiple of 1000: going from 950 to 1200 reports
    // 1200.
    if (OnAffectedProgress && outcome.AffectedTotal / 1000 != before / 1000)
      OnAffectedProgress(outcome.AffectedTotal);
  };
  FScript.OnError = [&outcome](const ELumbrixError& error, const std::string&) {
    outcome.Error = error.what();
    // The first error stops the script and is kept in the outcome.
    return TErrorAction::eaAbort;
  };
  FScript.Execute();
  // The handlers capture outcome by reference, so they are cleared before it goes out of scope.
  FScript.OnAfterExecute = nullptr;
  FScript.OnError = nullptr;
  // Rows are loaded only when the script ended without error and left the query open.
  if (outcome.Error.empty() && FQuery.Active()) {
    FData.BeginLoad(FQuery);
    FData.FetchFrom(FQuery, request.FirstBatch);
    outcome.QueryOpen = true;
  }
}

}  // namespace lumbrix::ui

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/StrUtils.h"
#include "db/access/DBTypes.h"

namespace lumbrix {

class TDBConnection;
class TDBQuery;

struct TScriptStatement {
  std::string Sql;
  int Line = 1;  // line of the text where the statement starts, from 1
};

// Splits a script into statements. Delimiters: ";" and a line holding only "/" or "@".
// Quoted literals and identifiers, "--" and "/* */" comments and BEGIN ... END blocks (a
// trigger or procedure body, with CASE ... END inside) are never split; "BEGIN" followed by
// ";" or TRANSACTION/WORK/DEFERRED/IMMEDIATE/EXCLUSIVE starts no block, and neither does a
// BEGIN where no block can stand (not first in its statement, outside a block and outside a
// CREATE TRIGGER, PROCEDURE or FUNCTION: a column named "begin"). Statements are trimmed;
// those holding only blanks and comments are dropped.
std::vector<TScriptStatement> SplitSqlScript(std::string_view script);

// Names of the macros ("&name" or "&&name" outside literals and comments) in order of first
// use, without repeats (compared without case).
std::vector<std::string> FindScriptMacros(std::string_view script);
// Replaces every macro whose name (without case) has a value; others stay as written.
std::string ExpandScriptMacros(std::string_view script, const TNameValueList& values);

enum class TErrorAction { eaFail, eaAbort, eaContinue };

// Runs a text of several statements in order on a connection (not owned). The statements go
// to the driver as written (no ":name" parameters). By default the first failing statement
// stops the run and its error is raised; an error handler can choose to abort quietly or go
// on with the next statement.
class TDBScript {
 public:
  TDBScript();
  explicit TDBScript(TDBConnection* connection);
  ~TDBScript();
  TDBScript(const TDBScript&) = delete;
  TDBScript& operator=(const TDBScript&) = delete;

  void SetConnection(TDBConnection* connection) { FConnection = connection; }
  TDBConnection* Connection() const { return FConnection; }
  const std::string& SQL() const { return FSql; }
  void SetSQL(std::string_view sql) { FSql.assign(sql.data(), sql.size()); }
  // A query (not owned) that runs the statements, so that one returning rows stays open in
  // it after the run; without one the script uses its own.
  void SetDataSet(TDBQuery* dataSet) { FDataSet = dataSet; }
  TDBQuery* DataSet() const { return FDataSet; }

  std::vector<std::string> MacroNames() const { return FindScriptMacros(FSql); }
  void SetMacroValue(std::string_view name, std::string_view value) {
    FMacroValues.SetValue(name, value);
  }
  bool HasMacroValue(std::string_view name) const { return FMacroValues.Contains(name); }
  void ClearMacroValues() { FMacroValues.Clear(); }

  // After each statement that ran: its text and the rows it changed (-1 when unknown).
  std::function<void(const std::string& sql, std::int64_t rowsAffected)> OnAfterExecute;
  // On a failing statement: what to do next (default eaFail: raise the error).
  std::function<TErrorAction(const ELumbrixError& error, const std::string& sql)> OnError;

  // Runs the statements; returns true when all ran without error.
  bool Execute();

 private:
  TDBQuery& Runner();

  TDBConnection* FConnection = nullptr;
  std::string FSql;
  TNameValueList FMacroValues;
  TDBQuery* FDataSet = nullptr;
  std::unique_ptr<TDBQuery> FOwnQuery;
};

}  // namespace lumbrix

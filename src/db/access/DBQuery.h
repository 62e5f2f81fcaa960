#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/access/DBDriver.h"
#include "db/access/DBField.h"
#include "db/access/DBParam.h"

namespace lumbrix {

class TDBConnection;
class TDBParamArray;

// A statement with ":name" parameters, executed on a connection (not owned), with a
// forward-only result set. The statement is prepared on first use and stays prepared until
// the SQL text or the connection changes or Unprepare is called, so executing the same query
// again does not parse it again.
//
// Parameter objects belong to the query; pointers to them stay valid until the SQL text
// changes.
class TDBQuery {
 public:
  TDBQuery() = default;
  explicit TDBQuery(TDBConnection* connection) { SetConnection(connection); }
  ~TDBQuery();
  TDBQuery(const TDBQuery&) = delete;
  TDBQuery& operator=(const TDBQuery&) = delete;

  TDBConnection* Connection() const { return FConnection; }
  void SetConnection(TDBConnection* connection);

  const std::string& SQL() const { return FSql; }
  // Closes and unprepares; the parameters are found anew (values are not kept).
  void SetSQL(std::string_view sql);
  // When false, ":name" is not looked for and the text goes to the driver as it stands.
  bool ParamCheck() const { return FParamCheck; }
  void SetParamCheck(bool value);

  std::size_t ParamCount() const { return FParams.size(); }
  // The parameter references in the statement; a parameter used twice counts twice.
  std::size_t ParamReferenceCount() const { return FParsed.MarkerParams.size(); }
  TDBParam& Params(std::size_t index) { return FParams[index]; }
  const std::vector<TDBParam>& ParamList() const { return FParams; }
  // nullptr when the statement has no parameter of that name (compared without case).
  TDBParam* FindParam(std::string_view name);
  // Raises "Parameter 'name' not found" when absent.
  TDBParam& ParamByName(std::string_view name);

  void Prepare();
  void Unprepare();
  bool Prepared() const { return FPrepared; }

  // Runs the statement with the current parameter values. A statement that returns rows
  // leaves the query open on its first row. Raises EDBError with the database's message.
  void Execute();
  // Runs a statement that returns no rows for the rows [first, first + count) of `rows`
  // (one value per parameter, in the order of Params) in as few round trips as the driver
  // allows. Raises EDBError when any row fails, without saying which rows took effect.
  // Only on a connection that SupportsParamArrays.
  void ExecuteArray(const TDBParamArray& rows, std::size_t first, std::size_t count);
  // Runs a statement whose VALUES list repeats one row's parameters `count` times, once, the
  // i-th row of the list taking its values from row first + i of `rows`. Raises EDBError
  // when it fails; none of its rows then took effect. Only on a connection that
  // SupportsParamArrays.
  void ExecuteRowGroups(const TDBParamArray& rows, std::size_t first, std::size_t count);
  // Like Execute, and raises when the statement returns no rows.
  void Open();
  void Close();
  bool Active() const { return FActive; }
  // Rows changed by the last Execute, -1 when the driver cannot tell.
  std::int64_t RowsAffected() const { return FRowsAffected; }

  bool Eof() const { return FEof; }
  void Next();

  std::size_t FieldCount() const { return FFields.size(); }
  const TDBField& Fields(std::size_t index) const { return FFields[index]; }
  // nullptr when there is no field of that name (compared without case).
  const TDBField* FindField(std::string_view name) const;
  // Raises "Field 'name' not found" when absent.
  const TDBField& FieldByName(std::string_view name) const;
  std::vector<std::string> FieldNames() const;

  // Called by the connection before it drops its driver connection.
  void ReleaseDriverStatement();

 private:
  void EnsureStatement();
  void ParseSql();

  TDBConnection* FConnection = nullptr;
  std::string FSql;
  bool FParamCheck = true;
  TParsedSql FParsed;
  std::vector<TDBParam> FParams;
  std::unique_ptr<TDBDriverStatement> FStatement;
  bool FPrepared = false;
  bool FActive = false;
  bool FEof = true;
  std::int64_t FRowsAffected = -1;
  std::vector<TDBField> FFields;
};

}  // namespace lumbrix

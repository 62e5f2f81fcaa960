/*
 * Carries one SQL statement from its text to its results. The text is parsed into named
 * parameters, and a driver statement is created and prepared lazily on the first execution. A
 * fetch cursor fills the result fields until Close. Changing the text, the parameter check or the
 * connection first releases the driver statement, which also closes the cursor, so the next
 * execution prepares again. SetConnection registers the query with its connection and removes it
 * again.
 */
#include "db/access/DBQuery.h"

#include "db/access/DBConnection.h"

namespace lumbrix {

TDBQuery::~TDBQuery() {
  // Detaching removes this query from the connection before it is destroyed.
  SetConnection(nullptr);
}

void TDBQuery::SetConnection(TDBConnection* connection) {
  if (connection == FConnection)
    return;
  // The statement was made by the old connection's driver, so it is dropped before the switch.
  ReleaseDriverStatement();
  if (FConnection)
    FConnection->DetachQuery(this);
  FConnection = connection;
  if (FConnection)
    FConnection->AttachQuery(this);
}

void TDBQuery::SetSQL(std::string_view sql) {
  ReleaseDriverStatement();
  FSql.assign(sql.data(), sql.size());
  ParseSql();
}

void TDBQuery::SetParamCheck(bool value) {
  if (value == FParamCheck)
    return;
  FParamCheck = value;
  ReleaseDriverStatement();
  ParseSql();
}

void TDBQuery::ParseSql() {
  FParams.clear();
  if (!FParamCheck) {
    // Without parameter checking the text is kept as it is, with no names and no markers.
    FParsed = TParsedSql{FSql, {}, {}};
    return;
  }
  // Marker style depends on the provider; it is fixed again when the statement is made.
  FParsed = ParseSqlParams(FSql, TParamMarkerStyle::Question);
  FParams.reserve(FParsed.Names.size());
  for (const std::string& name : FParsed.Names)
    FParams.emplace_back(name);
}

TDBParam* TDBQuery::FindParam(std::string_view name) {
  for (TDBParam& p : FParams)
    if (SameText(p.Name(), name))
      return &p;
  return nullptr;
}

TDBParam& TDBQuery::ParamByName(std::string_view name) {
  if (TDBParam* p = FindParam(name))
    return *p;
  throw ELumbrixError("Parameter '" + std::string(name) + "' not found");
}

void TDBQuery::EnsureStatement() {
  if (FStatement)
    return;
  if (!FConnection)
    throw ELumbrixError("Connection is not defined");
  TDBDriverConnection& driver = FConnection->Driver();
  auto statement = driver.CreateStatement();
  // The text is parsed again only when the driver's marker style differs from the Question style
  // used in ParseSql. Only FParsed is replaced, so the values in FParams survive.
  if (FParamCheck && driver.MarkerStyle() != TParamMarkerStyle::Question)
    FParsed = ParseSqlParams(FSql, driver.MarkerStyle());
  statement->Prepare(FParsed);
  FStatement = std::move(statement);
}

void TDBQuery::Prepare() {
  EnsureStatement();
  FPrepared = true;
}

void TDBQuery::Unprepare() {
  ReleaseDriverStatement();
}

void TDBQuery::ReleaseDriverStatement() {
  Close();
  FStatement.reset();
  FPrepared = false;
}

void TDBQuery::Execute() {
  Close();
  EnsureStatement();
  // The count stays -1 for a statement that returns rows; only a statement without rows asks the
  // driver for its count.
  FRowsAffected = -1;
  const bool hasRows = FStatement->Execute(FParams);
  if (!hasRows) {
    FRowsAffected = FStatement->RowsAffected();
    return;
  }
  FFields = FStatement->DescribeFields();
  FActive = true;
  FEof = false;
  // Fetches the first row so the fields hold it as soon as Execute returns.
  Next();
}

void TDBQuery::ExecuteArray(const TDBParamArray& rows, std::size_t first, std::size_t count) {
  Close();
  EnsureStatement();
  FRowsAffected = -1;
  FStatement->ExecuteArray(rows, first, count);
  // A single row's count is the same as Execute's; an array's is not told alike by every
  // driver.
  if (count == 1)
    FRowsAffected = FStatement->RowsAffected();
}

void TDBQuery::ExecuteRowGroups(const TDBParamArray& rows, std::size_t first, std::size_t count) {
  Close();
  EnsureStatement();
  FRowsAffected = -1;
  FStatement->ExecuteRowGroups(rows, first, count);
}

void TDBQuery::Open() {
  Execute();
  if (!FActive)
    throw EDBError("Query has not returned a result set");
}

void TDBQuery::Close() {
  if (!FActive)
    return;
  FActive = false;
  FEof = true;
  if (FStatement)
    FStatement->CloseCursor();
}

void TDBQuery::Next() {
  if (!FActive || FEof)
    return;
  try {
    // At the end of the data every field is set to null, so reading past the last row gives nulls
    // rather than the last row's values.
    if (!FStatement->Fetch(FFields)) {
      FEof = true;
      for (TDBField& f : FFields)
        f.SetNull();
    }
  } catch (...) {
    // A failed fetch closes the cursor before rethrowing, which leaves the query inactive with Eof
    // set.
    Close();
    throw;
  }
}

const TDBField* TDBQuery::FindField(std::string_view name) const {
  for (const TDBField& f : FFields)
    if (SameText(f.FieldName(), name))
      return &f;
  return nullptr;
}

const TDBField& TDBQuery::FieldByName(std::string_view name) const {
  if (const TDBField* f = FindField(name))
    return *f;
  throw ELumbrixError("Field '" + std::string(name) + "' not found");
}

std::vector<std::string> TDBQuery::FieldNames() const {
  std::vector<std::string> names;
  names.reserve(FFields.size());
  for (const TDBField& f : FFields)
    names.push_back(f.FieldName());
  return names;
}

}  // namespace lumbrix

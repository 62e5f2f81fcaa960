/*
 * Builds the SQL text that differs between database kinds: name quoting, qualified names, upserts,
 * row limits and the record-count check. Base methods give the defaults a kind keeps unless it
 * overrides them. GetQualifiedName and QuoteNameList call the virtual QuoteName, so they quote
 * names the kind's way. The merge builders quote every table, column and key name but insert the
 * value expressions as given.
 */
#include "db/dictionary/DBHelper.h"

#include "base/Errors.h"
#include "db/dictionary/DB2RecordCounter.h"

namespace lumbrix {

// ---------------------------------------------------------------------------------------
// TDBHelper

std::string TDBHelper::EscapeString(const std::string& text) const {
  // For example O'Brien becomes O''Brien; every other character passes unchanged.
  return ReplaceAll(text, "'", "''");
}

std::string TDBHelper::GetStringToDateFunction(TFieldType) const {
  // A kind that says it uses a conversion function but keeps this base version raises here instead
  // of producing SQL without the function.
  if (UsesStringToDateFunction())
    throw ELumbrixError("Class: " + ClassName() + " Should implement GetStringToDateFunction");
  return {};
}

std::string TDBHelper::GetLimitSql(const std::string& statement, int) const {
  // Without an override the statement runs unlimited and the row count is ignored.
  return statement;
}

bool TDBHelper::CanUseRecordCount(TDBConnection&, const std::string&) const {
  return true;
}

std::string TDBHelper::GetQualifiedName(const std::string& schema, const std::string& table) const {
  // Both parts are trimmed first. Schema " s " and table "t" give s.t with the base QuoteName, and
  // "s"."t" with the DB2 or SQLite quoting.
  const std::string quotedTable = QuoteName(Trim(table));
  const std::string trimmedSchema = Trim(schema);
  if (trimmedSchema.empty())
    return quotedTable;
  return QuoteName(trimmedSchema) + "." + quotedTable;
}

std::string TDBHelper::QuoteNameList(const std::vector<std::string>& names) const {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0)
      text += ",";
    text += QuoteName(names[i]);
  }
  return text;
}

// ---------------------------------------------------------------------------------------
// TDB2DBHelper

// Always quoted, inner quotes doubled: a name that closed its own quotes would make the rest
// of it SQL text (a table or JSON member named T"; drop ...).
std::string TDB2DBHelper::QuoteName(const std::string& name) const {
  return "\"" + ReplaceAll(name, "\"", "\"\"") + "\"";
}

std::string TDB2DBHelper::GetMergeSql(const std::string& schema, const std::string& table,
                                      const std::vector<std::string>& expressions,
                                      const std::vector<std::string>& fields,
                                      const std::string& key) const {
  return GetMultiRowMergeSql(schema, table, expressions, fields, key, 1);
}

std::string TDB2DBHelper::GetMultiRowMergeSql(const std::string& schema, const std::string& table,
                                              const std::vector<std::string>& expressions,
                                              const std::vector<std::string>& fields,
                                              const std::string& key, std::size_t rows) const {
  const std::string crlf = "\r\n";
  const std::string quotedKey = QuoteName(key);
  // updates pairs each target column with the same-named source column, the key included;
  // mergeValues lists the source columns for the insert branch.
  std::string updates, mergeValues;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string q = QuoteName(fields[i]);
    if (i > 0) {
      updates += ",";
      mergeValues += ",";
    }
    updates += "tab." + q + "=merge." + q;
    mergeValues += "merge." + q;
  }
  const std::string columns = QuoteNameList(fields);
  // Every source row repeats the same expressions. Expressions :a,:b with rows 2 give
  // (:a,:b),(:a,:b). The reserve covers each row plus its separating comma.
  const std::string row = "(" + JoinStrings(expressions, ",") + ")";
  std::string values;
  values.reserve((row.size() + 1) * rows);
  for (std::size_t r = 0; r < rows; ++r) {
    if (r > 0)
      values += ",";
    values += row;
  }
  return "MERGE INTO " + GetQualifiedName(schema, table) + " AS tab" + crlf + "USING (VALUES" +
         crlf + "\t" + values + crlf + ") AS merge (" + columns + ")" + crlf + "ON tab." +
         quotedKey + " = merge." + quotedKey + crlf + "WHEN MATCHED THEN" + crlf + "\tUPDATE SET " +
         updates + crlf + "WHEN NOT MATCHED THEN" + crlf + "\tINSERT (" + columns + ")" + crlf +
         "\tVALUES (" + mergeValues + ")";
}

std::string TDB2DBHelper::GetLimitSql(const std::string& statement, int rows) const {
  return statement + " fetch first " + std::to_string(rows) + " rows only";
}

bool TDB2DBHelper::CanUseRecordCount(TDBConnection& connection, const std::string&) const {
  // A counter is built on the given connection for each call to ask for the server version; the
  // statement is not used.
  TDB2RecordCounter counter;
  counter.SetConnection(&connection);
  return !counter.IsVersion6();
}

// ---------------------------------------------------------------------------------------
// TSqliteDBHelper

std::string TSqliteDBHelper::QuoteName(const std::string& name) const {
  return "\"" + ReplaceAll(name, "\"", "\"\"") + "\"";
}

std::string TSqliteDBHelper::GetMergeSql(const std::string& schema, const std::string& table,
                                         const std::vector<std::string>& expressions,
                                         const std::vector<std::string>& fields,
                                         const std::string& key) const {
  std::string updates;
  // The key is left out of the update list, matched case-insensitively. Fields id,name with key ID
  // give "name"=excluded."name".
  for (const std::string& field : fields) {
    if (SameText(field, key))
      continue;
    if (!updates.empty())
      updates += ",";
    const std::string q = QuoteName(field);
    updates += q + "=excluded." + q;
  }
  // SQLite requires the conflict target to carry a primary key or unique index. When the key is
  // the only field, nothing is left to update, so DO NOTHING is used.
  return "INSERT INTO " + GetQualifiedName(schema, table) + " (" + QuoteNameList(fields) +
         ")\r\nVALUES (" + JoinStrings(expressions, ",") + ")\r\nON CONFLICT(" + QuoteName(key) +
         ") DO " + (updates.empty() ? "NOTHING" : "UPDATE SET " + updates);
}

std::string TSqliteDBHelper::GetLimitSql(const std::string& statement, int rows) const {
  return statement + " LIMIT " + std::to_string(rows);
}

}  // namespace lumbrix

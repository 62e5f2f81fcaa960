#include "db/dictionary/DB2DBDictionary.h"

#include "base/Log.h"
#include "db/access/DBQuery.h"
#include "db/dictionary/DBHelper.h"
#include "db/dictionary/TableInfo.h"

namespace lumbrix {

namespace {

TLogger& Global() {
  return TLog::GetLogger("Global");
}

// The trimmed first column of every row; empty on any error.
std::vector<std::string> ReadTrimmedColumn(TDBQuery& query, const std::string& sql) {
  std::vector<std::string> values;
  try {
    query.SetSQL(sql);
    query.Open();
    for (; !query.Eof(); query.Next())
      values.push_back(Trim(query.Fields(0).AsString()));
    query.Close();
  } catch (const std::exception& e) {
    Global().Debug("TDB2DBDictionary: " + sql + ": " + e.what());
    values.clear();
  }
  return values;
}

}  // namespace

// An empty name stays empty: quoted it would ask for a schema named "" instead of any.
std::string TDB2DBDictionary::NormalizeName(const std::string& name) const {
  return name.empty() ? name : DBHelper().QuoteName(name);
}

std::vector<std::string> TDB2DBDictionary::GetSchemas() {
  const auto query = CreateQuery();
  std::vector<std::string> schemas =
      ReadTrimmedColumn(*query, "select name from sysibm.SYSSCHEMATA");
  if (schemas.empty())
    schemas = ReadTrimmedColumn(*query, "select distinct table_schema from systables");
  return schemas;
}

std::string TDB2DBDictionary::GetDefaultSchema() {
  const auto query = CreateQuery();
  const std::vector<std::string> values =
      ReadTrimmedColumn(*query, "select CURRENT schema from sysibm.sysdummy1");
  return values.empty() ? std::string() : values.front();
}

// The names are escaped: a schema or table name holding an apostrophe must neither break the
// statement nor change what it asks.
void TDB2DBDictionary::GetConstraints(const std::string& schema, const std::string& table,
                                      TTableInfo& info) {
  Global().Info("TDB2DBDictionary.GetConstraints: " + schema + "." + table);
  std::string sql = "SELECT COLNAME, KEYSEQ, GENERATED FROM syscat.COLUMNS WHERE \n";
  if (!schema.empty())
    sql += "tabschema='" + DBHelper().EscapeString(schema) + "' and ";
  sql += "tabname='" + DBHelper().EscapeString(table) + "' ORDER BY COLNO";
  const auto query = CreateQuery();
  query->SetParamCheck(false);
  query->SetSQL(sql);
  query->Open();
  for (; !query->Eof(); query->Next()) {
    const std::string column = query->FieldByName("COLNAME").AsString();
    const bool inKey = StrToIntDef(query->FieldByName("KEYSEQ").AsString(), 0) > 0;
    info.FPrimaryKey.SetValue(column, inKey ? "-1" : "0");
    const bool byDefault = Trim(query->FieldByName("GENERATED").AsString()) == "D";
    info.FIdentity.SetValue(column, byDefault ? "-1" : "0");
  }
}

}  // namespace lumbrix

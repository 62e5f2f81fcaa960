#include "db/dictionary/SqliteDBDictionary.h"

#include "base/Log.h"
#include "db/access/DBQuery.h"
#include "db/dictionary/TableInfo.h"

namespace lumbrix {

void TSqliteDBDictionary::GetConstraints(const std::string& schema, const std::string& table,
                                         TTableInfo& info) {
  TLog::GetLogger("Global").Info("TSqliteDBDictionary.GetConstraints: " + schema + "." + table);
  const auto query = CreateQuery();
  query->SetSQL(
      "select name, pk, upper(trim(type)) from pragma_table_info(:tab, :sch) order by cid");
  query->ParamByName("tab").SetAsString(table);
  // An empty schema maps to main, SQLite's name for its primary database.
  query->ParamByName("sch").SetAsString(schema.empty() ? std::string("main") : schema);
  query->Open();
  std::vector<std::pair<std::string, bool>> keyColumns;  // name, declared INTEGER
  for (; !query->Eof(); query->Next()) {
    const std::string column = query->Fields(0).AsString();
    const bool inKey = query->Fields(1).AsInteger() > 0;
    info.FPrimaryKey.SetValue(column, inKey ? "-1" : "0");
    info.FIdentity.SetValue(column, "0");
    if (inKey)
      keyColumns.emplace_back(column, query->Fields(2).AsString() == "INTEGER");
  }
  // Only a single-column key declared exactly INTEGER counts as generated. id INTEGER PRIMARY KEY
  // gives id -1, while a two-column key or a type written INT keeps 0.
  if (keyColumns.size() == 1 && keyColumns.front().second)
    info.FIdentity.SetValue(keyColumns.front().first, "-1");
}

}  // namespace lumbrix

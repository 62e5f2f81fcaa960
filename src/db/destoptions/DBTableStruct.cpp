/*
 * Fills a destination table structure from the database through the object factory. The factory
 * supplies both the dictionary and the connection. FillStruct reads the catalog types first, then
 * runs an empty select to get the column names and field types. SetObjectFactory must be given a
 * factory before FillStruct is called.
 */
#include "db/destoptions/DBTableStruct.h"

#include "base/Log.h"
#include "db/access/DBQuery.h"
#include "db/dictionary/DBDictionary.h"
#include "db/factory/DBObjectFactory.h"

namespace lumbrix {

void TDBTableStruct::SetObjectFactory(TDBObjectFactory* factory) {
  // A null factory is stored, but the structure's database type stays unchanged.
  FObjectFactory = factory;
  if (factory)
    SetDBType(factory->GetDBType());
}

void TDBTableStruct::FillStruct() {
  TLogger& log = TLog::GetLogger("Global");
  log.Info("TDBTableStruct.FillStruct, DBType: " + DBType());
  TDBDictionary& dictionary = FObjectFactory->GetDictionary();
  FieldDBTypes() = dictionary.GetFieldDBTypes(Schema(), TableName());
  log.Info("TDBTableStruct.FillStruct, GetFieldDBTypes: " + Schema() + "." + TableName());
  // "where 1=0" returns no rows, but the result set still describes every column of the table.
  const std::string statement = dictionary.GetSelectAllSql(Schema(), TableName()) + " where 1=0";
  FetchFieldNamesAndTypes(statement);
  log.Info("TDBTableStruct.FillStruct, FetchFieldNamesAndTypes: " + statement);
}

void TDBTableStruct::FetchFieldNamesAndTypes(const std::string& statement) {
  // Clears the names and types first, so a failing query leaves them empty rather than half
  // filled.
  AllFieldNames().clear();
  SetFieldNames({});
  ClearFieldTypes();
  TDBQuery query(&FObjectFactory->GetConnection());
  // Parameter checking is turned off before the table's select statement is set.
  query.SetParamCheck(false);
  query.SetSQL(statement);
  query.Execute();
  std::vector<std::string> names;
  for (std::size_t i = 0; i < query.FieldCount(); ++i) {
    const TDBField& field = query.Fields(i);
    names.push_back(field.FieldName());
    SetFieldType(field.FieldName(), field.DataType());
  }
  // The name lists are set only after the query has run and been closed.
  query.Close();
  AllFieldNames() = names;
  SetFieldNames(names);
}

}  // namespace lumbrix

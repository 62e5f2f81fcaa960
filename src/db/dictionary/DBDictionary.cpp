/*
 * Reads database metadata for sessions: column types, table info, indexes, unique keys, field
 * names and table lists. TDBDictionary builds SQL text through a helper chosen from the
 * connection's provider. TUniDBDictionary adds queries and table listings over the same
 * connection. SetConnection must run before any other call, since every method uses the connection
 * or the helper it sets.
 */
#include "db/dictionary/DBDictionary.h"

#include "base/DBKindNames.h"
#include "base/Log.h"
#include "db/access/DBConnection.h"
#include "db/access/DBMetaData.h"
#include "db/access/DBQuery.h"
#include "db/dictionary/DBHelper.h"
#include "db/dictionary/TableInfo.h"
#include "db/logon/LogonOption.h"

namespace lumbrix {

namespace {

TLogger& Global() {
  return TLog::GetLogger("Global");
}

// The database type text of a catalog column. Only the exact names listed get a length.
std::string ColumnTypeText(const TDBMetaData& meta, bool forTableInfo) {
  // The type name is lowercased, and decimal and numeric get precision and scale, for example
  // "decimal(10,2)".
  const std::string type = LowerCase(meta.FieldByName("DATA_TYPE").AsString());
  if (type == "decimal" || type == "numeric")
    return type + "(" + meta.FieldByName("DATA_PRECISION").AsString() + "," +
           meta.FieldByName("DATA_SCALE").AsString() + ")";
  const std::string length = meta.FieldByName("DATA_LENGTH").AsString();
  if (type == "char" || type == "nchar")
    return type + "(" + length + ")";
  // varchar2 and nvarchar2 get a length only for table info.
  const bool varying = type == "varchar" || type == "nvarchar" || type == "vargraphic" ||
                       type == "varbinary" ||
                       (forTableInfo && (type == "varchar2" || type == "nvarchar2"));
  if (!varying)
    return type;
  // For table info, a length of -1 becomes "MAX", so nvarchar gives "nvarchar(MAX)" there and
  // "nvarchar(-1)" for field types.
  return type + "(" + (forTableInfo && length == "-1" ? std::string("MAX") : length) + ")";
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TDBDictionary

TDBDictionary::TDBDictionary() = default;
TDBDictionary::~TDBDictionary() = default;

void TDBDictionary::SetConnection(TDBConnection* connection) {
  // The connection is dereferenced at once, and the helper class is chosen from its normalized
  // provider name.
  FConnection = connection;
  FDBHelper = TRttiUtil::CreateAs<TDBHelper>(
      GetDBClassName(NormalizeDBType(connection->ProviderName()), "DBHelper"));
}

std::string TDBDictionary::GetQualifiedName(const std::string& schema,
                                            const std::string& table) const {
  return FDBHelper->GetQualifiedName(schema, table);
}

std::string TDBDictionary::GetSelectAllSql(const std::string& schema,
                                           const std::string& table) const {
  return "select * from " + GetQualifiedName(schema, table);
}

std::string TDBDictionary::GetCountSql(const std::string& schema, const std::string& table) const {
  return "select count(1) from " + GetQualifiedName(schema, table);
}

std::string TDBDictionary::GetDropTableSql(const std::string& schema,
                                           const std::string& table) const {
  return "drop table " + GetQualifiedName(schema, table);
}

bool TDBDictionary::SupportsSchemas() const {
  // The provider name is compared in lowercase, so Access, SQLite and dbf report no schemas.
  const std::string provider = LowerCase(FConnection->ProviderName());
  return provider != "access" && provider != "sqlite" && provider != "dbf";
}

std::string TDBDictionary::GetDatabaseName() const {
  return FConnection->Database();
}

bool TDBDictionary::CanUseRecordCount(const std::string& statement) {
  return FDBHelper->CanUseRecordCount(*FConnection, statement);
}

TNameValueList TDBDictionary::GetFieldDBTypes(const std::string& schema, const std::string& table) {
  Global().Info("TDBDictionary.GetDBFieldTypes: " + NormalizeName(schema) + "." +
                NormalizeName(table));
  TDBMetaData meta(FConnection);
  meta.SetMetaDataKind("Columns");
  meta.Restrictions().SetValue("TABLE_SCHEMA", NormalizeName(schema));
  meta.Restrictions().SetValue("TABLE_NAME", NormalizeName(table));
  meta.Open();
  TNameValueList types;
  for (; !meta.Eof(); meta.Next())
    types.Add(meta.FieldByName("COLUMN_NAME").AsString(), ColumnTypeText(meta, false));
  return types;
}

std::unique_ptr<TTableInfo> TDBDictionary::GetTableInfo(const std::string& schema,
                                                        const std::string& table) {
  Global().Info("TDBDictionary.GetTableInfo: " + NormalizeName(schema) + "." +
                NormalizeName(table));
  auto info = std::make_unique<TTableInfo>();
  info->FSchema = schema;
  info->FTableName = table;
  TDBMetaData meta(FConnection);
  meta.SetMetaDataKind("Columns");
  meta.Restrictions().SetValue("TABLE_SCHEMA", NormalizeName(schema));
  meta.Restrictions().SetValue("TABLE_NAME", NormalizeName(table));
  meta.Open();
  for (; !meta.Eof(); meta.Next()) {
    const std::string name = meta.FieldByName("COLUMN_NAME").AsString();
    info->FFieldNames.push_back(name);
    info->FFieldTypes.SetValue(name, ColumnTypeText(meta, true));
    // Yes and no are stored as "-1" and "0". A column is marked not-null when the catalog's
    // NULLABLE is "0".
    info->FNotNull.SetValue(name, meta.FieldByName("NULLABLE").AsString() == "0" ? "-1" : "0");
    // Every column starts as "No" in FIndexKinds. GetIndexes then adds index names to the same
    // list.
    info->FIndexKinds.SetValue(name, "No");
    info->FDefaultValues.SetValue(name, meta.FieldByName("DEFAULT_VALUE").AsString());
  }
  // Indexes and constraints are read after the columns, and each may overwrite entries set above.
  GetIndexes(schema, table, *info);
  GetConstraints(schema, table, *info);
  return info;
}

void TDBDictionary::GetIndexes(const std::string& schema, const std::string& table,
                               TTableInfo& info) {
  TDBMetaData indexes(FConnection);
  indexes.SetMetaDataKind("Indexes");
  indexes.Restrictions().SetValue("TABLE_SCHEMA", NormalizeName(schema));
  indexes.Restrictions().SetValue("TABLE_NAME", NormalizeName(table));
  indexes.Open();
  // Each index is recorded by name with the text "UNIQUE" or "NON_UNIQUE".
  for (; !indexes.Eof(); indexes.Next())
    info.FIndexKinds.SetValue(indexes.FieldByName("INDEX_NAME").AsString(),
                              indexes.FieldByName("UNIQUE").AsBoolean() ? "UNIQUE" : "NON_UNIQUE");
  TDBMetaData columns(FConnection);
  columns.SetMetaDataKind("IndexColumns");
  columns.Restrictions().SetValue("TABLE_SCHEMA", schema);
  columns.Restrictions().SetValue("TABLE_NAME", table);
  columns.Open();
  for (; !columns.Eof(); columns.Next()) {
    const std::string index = columns.FieldByName("INDEX_NAME").AsString();
    const std::string column = columns.FieldByName("COLUMN_NAME").AsString();
    // Columns of the same index are joined in catalog order: a then b gives "a,b".
    const int at = info.FIndexColumns.IndexOfName(index);
    if (at < 0)
      info.FIndexColumns.Add(index, column);
    else
      info.FIndexColumns.SetValue(index, info.FIndexColumns.ValueAt(at) + "," + column);
  }
}

std::vector<std::string> TDBDictionary::GetUniqueKeys(const std::string& schema,
                                                      const std::string& table) {
  TTableInfo info;
  GetIndexes(schema, table, info);
  std::vector<std::string> keys;
  // Only unique indexes over a single column are kept. An index over "id" yields "id", while one
  // over "a,b" is skipped.
  for (std::size_t i = 0; i < info.FIndexKinds.Count(); ++i) {
    if (info.FIndexKinds.ValueAt(i) != "UNIQUE")
      continue;
    const std::string columns = info.FIndexColumns.Value(info.FIndexKinds.NameAt(i));
    if (!columns.empty() && columns.find(',') == std::string::npos)
      keys.push_back(columns);
  }
  return keys;
}

std::vector<std::string> TDBDictionary::GetFieldNames(const std::string& schema,
                                                      const std::string& table) {
  const std::string sql = GetSelectAllSql(schema, table) + " where 1=0";
  Global().Info("TDBDictionary.GetFieldNames: " + sql);
  // A failure, such as a missing table, is logged at debug level and gives an empty list.
  try {
    TDBQuery query(FConnection);
    query.SetParamCheck(false);
    query.SetSQL(sql);
    query.Execute();
    return query.FieldNames();
  } catch (const std::exception& e) {
    Global().Debug(std::string("TDBDictionary.GetFieldNames: ") + e.what());
    return {};
  }
}

// ---------------------------------------------------------------------------------------
// TUniDBDictionary

std::string TUniDBDictionary::GetConnectionText() const {
  return lumbrix::GetConnectionText(*FConnection);
}

std::unique_ptr<TDBQuery> TUniDBDictionary::CreateQuery() const {
  return std::make_unique<TDBQuery>(FConnection);
}

std::vector<std::string> TUniDBDictionary::GetTableNames(const std::string& schema,
                                                         const char* type) {
  TDBMetaData meta(FConnection);
  meta.SetMetaDataKind("Tables");
  // Tables are listed for the connection's own database only, filtered by schema and by the given
  // type.
  meta.Restrictions().SetValue("TABLE_CATALOG", FConnection->Database());
  meta.Restrictions().SetValue("TABLE_SCHEMA", NormalizeName(schema));
  meta.Restrictions().SetValue("TABLE_TYPE", type);
  meta.Open();
  std::vector<std::string> names;
  for (; !meta.Eof(); meta.Next())
    names.push_back(meta.FieldByName("TABLE_NAME").AsString());
  return names;
}

std::vector<std::string> TUniDBDictionary::GetTables(const std::string& schema) {
  return GetTableNames(schema, "TABLE");
}

std::vector<std::string> TUniDBDictionary::GetViews(const std::string& schema) {
  return GetTableNames(schema, "VIEW");
}

}  // namespace lumbrix

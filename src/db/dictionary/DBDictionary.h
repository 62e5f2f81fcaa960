#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/RttiUtil.h"
#include "base/StrUtils.h"

namespace lumbrix {

class TDBConnection;
class TDBHelper;
class TDBQuery;
class TTableInfo;

// Questions about what is in a database: schemas, tables, views, columns, keys and indexes,
// and the small statements the user interface needs. One class per database kind, made by
// name through GetDBClassName(provider name, "DBDictionary"). It holds no cached answers.
//
// Schema, current-schema and field-name questions answer empty on database errors; table,
// view, column, index and constraint questions raise the database's error.
class TDBDictionary : public TObject {
 public:
  TDBDictionary();
  ~TDBDictionary() override;

  virtual void GetIndexes(const std::string& schema, const std::string& table, TTableInfo& info);
  virtual void GetConstraints(const std::string&, const std::string&, TTableInfo&) {}
  virtual std::string NormalizeName(const std::string& name) const { return name; }
  virtual std::string GetConnectionText() const = 0;
  virtual std::vector<std::string> GetSchemas() = 0;
  virtual std::string GetDefaultSchema() = 0;
  virtual std::vector<std::string> GetTables(const std::string& schema) = 0;
  virtual std::vector<std::string> GetViews(const std::string& schema) = 0;
  // name=database type per column, in catalog order.
  virtual TNameValueList GetFieldDBTypes(const std::string& schema, const std::string& table);
  virtual std::unique_ptr<TTableInfo> GetTableInfo(const std::string& schema,
                                                   const std::string& table);
  // Columns that alone make up a unique index (composite indexes are not offered).
  virtual std::vector<std::string> GetUniqueKeys(const std::string& schema,
                                                 const std::string& table);
  virtual std::string GetDropTableSql(const std::string& schema, const std::string& table) const;

  // Not owned; the helper of the connection's kind is made here.
  void SetConnection(TDBConnection* connection);
  TDBConnection* Connection() const { return FConnection; }
  TDBHelper& DBHelper() const { return *FDBHelper; }
  std::string GetQualifiedName(const std::string& schema, const std::string& table) const;
  std::string GetSelectAllSql(const std::string& schema, const std::string& table) const;
  std::string GetCountSql(const std::string& schema, const std::string& table) const;
  std::vector<std::string> GetFieldNames(const std::string& schema, const std::string& table);
  bool SupportsSchemas() const;
  std::string GetDatabaseName() const;
  bool CanUseRecordCount(const std::string& statement);

 protected:
  TDBConnection* FConnection = nullptr;
  std::unique_ptr<TDBHelper> FDBHelper;
};

// Tables and views from the connection's catalog metadata.
class TUniDBDictionary : public TDBDictionary {
 public:
  std::string GetConnectionText() const override;
  std::vector<std::string> GetTables(const std::string& schema) override;
  std::vector<std::string> GetViews(const std::string& schema) override;
  // A new query on the connection, owned by the caller.
  std::unique_ptr<TDBQuery> CreateQuery() const;

 private:
  std::vector<std::string> GetTableNames(const std::string& schema, const char* type);
};

}  // namespace lumbrix

#pragma once

#include <string>
#include <vector>

#include "base/RttiUtil.h"
#include "base/StrUtils.h"
#include "db/access/DBTypes.h"

namespace lumbrix {

class TDBConnection;

// The SQL dialect of a database kind. One class per kind, made by name through
// GetDBClassName(kind, "DBHelper"); the creator owns it.
class TDBHelper : public TObject {
 public:
  virtual std::string QuoteName(const std::string& name) const { return name; }
  // Every "'" doubled, for a text put between apostrophes.
  virtual std::string EscapeString(const std::string& text) const;
  virtual bool UsesTransactions() const { return true; }
  virtual int GetCommitCount() const { return 1000; }
  // Writes or updates one row by its key column; expressions and fields pair up by position.
  virtual std::string GetMergeSql(const std::string& schema, const std::string& table,
                                  const std::vector<std::string>& expressions,
                                  const std::vector<std::string>& fields,
                                  const std::string& key) const = 0;
  // The merge of `rows` rows in one statement, each row of the same expressions; empty when
  // the kind merges only one row per statement.
  virtual std::string GetMultiRowMergeSql(const std::string& /*schema*/,
                                          const std::string& /*table*/,
                                          const std::vector<std::string>& /*expressions*/,
                                          const std::vector<std::string>& /*fields*/,
                                          const std::string& /*key*/, std::size_t /*rows*/) const {
    return {};
  }
  virtual std::string GetParamExpression(const std::string& param, const std::string&) const {
    return ":" + param;
  }
  virtual std::string GetLobParamExpression(const std::string& param, const std::string&) const {
    return ":" + param;
  }
  // A parameter whose type the database must be told, as in the VALUES row of an upsert;
  // dbType is the column's database type.
  virtual std::string GetTypedParamExpression(const std::string& param,
                                              const std::string& /*dbType*/) const {
    return ":" + param;
  }
  virtual std::string GetNullDateText() const { return {}; }
  virtual bool UsesStringToDateFunction() const = 0;
  // Raises "Class: <class> Should implement GetStringToDateFunction" in a kind that uses a
  // function but does not name it; empty for kinds that use none.
  virtual std::string GetStringToDateFunction(TFieldType fieldType) const;
  // A statement whose success shows that the session is alive; empty when the kind has none.
  virtual std::string GetTestSql() const { return {}; }
  virtual std::string GetLimitSql(const std::string& statement, int rows) const;
  virtual std::string GetClobTypeName() const { return "CLOB"; }
  virtual bool CanUseRecordCount(TDBConnection& connection, const std::string& statement) const;
  virtual void AdjustMappedTypes(TNameValueList&) const {}

  // Quoted table, after the quoted schema and "." when the trimmed schema is not empty.
  std::string GetQualifiedName(const std::string& schema, const std::string& table) const;
  std::string QuoteNameList(const std::vector<std::string>& names) const;
};

// DB2: double-quoted names, MERGE for upsert, TIMESTAMP_FORMAT for dates, FETCH FIRST.
class TDB2DBHelper : public TDBHelper {
 public:
  // In double quotes, inner double quotes doubled.
  std::string QuoteName(const std::string& name) const override;
  std::string GetMergeSql(const std::string& schema, const std::string& table,
                          const std::vector<std::string>& expressions,
                          const std::vector<std::string>& fields,
                          const std::string& key) const override;
  // The VALUES list of the merge source holds the rows one after the other.
  std::string GetMultiRowMergeSql(const std::string& schema, const std::string& table,
                                  const std::vector<std::string>& expressions,
                                  const std::vector<std::string>& fields, const std::string& key,
                                  std::size_t rows) const override;
  // CAST(:p AS type): DB2 refuses untyped markers in a VALUES row (SQL0418N).
  std::string GetTypedParamExpression(const std::string& param,
                                      const std::string& dbType) const override {
    return "CAST(:" + param + " AS " + dbType + ")";
  }
  bool UsesStringToDateFunction() const override { return true; }
  std::string GetStringToDateFunction(TFieldType) const override { return "TIMESTAMP_FORMAT"; }
  std::string GetTestSql() const override { return "select current time from (values 1) as test"; }
  std::string GetLimitSql(const std::string& statement, int rows) const override;
  // False on a version 6 server, which cannot count a query's rows.
  bool CanUseRecordCount(TDBConnection& connection, const std::string& statement) const override;
};

// SQLite: double-quoted names, INSERT ... ON CONFLICT for upsert, no date function, LIMIT.
class TSqliteDBHelper : public TDBHelper {
 public:
  // In double quotes, inner double quotes doubled.
  std::string QuoteName(const std::string& name) const override;
  std::string GetMergeSql(const std::string& schema, const std::string& table,
                          const std::vector<std::string>& expressions,
                          const std::vector<std::string>& fields,
                          const std::string& key) const override;
  bool UsesStringToDateFunction() const override { return false; }
  std::string GetTestSql() const override { return "select 1"; }
  std::string GetLimitSql(const std::string& statement, int rows) const override;
  std::string GetClobTypeName() const override { return "TEXT"; }
};

}  // namespace lumbrix

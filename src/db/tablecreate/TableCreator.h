#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/RttiUtil.h"
#include "source/reader/FieldInfo.h"

namespace lumbrix {

class TDBHelper;
class TSqlExecutor;
class TTableInfo;

// Turns a table description into CREATE TABLE and CREATE INDEX statements, normalises and
// validates table, field and index names, and runs the statements through the connection's
// SQL executor. One subclass per database kind supplies its types and clauses.
//
// The description and the executor are not owned; the dialect helper is.
class TTableCreator : public TObject {
 public:
  TTableCreator();
  ~TTableCreator() override;

  void SetTableInfo(TTableInfo* info) { FTableInfo = info; }
  void SetSqlExecutor(TSqlExecutor* executor) { FSqlExecutor = executor; }

  virtual void DoBeforeCreate() {}
  virtual void DoAfterCreate() {}
  virtual std::string GetQualifiedTableName() const;
  virtual std::string MapFieldType(const std::string& type) const { return type; }
  // The clause for a column's default value, by the column's type text.
  virtual std::string GetDefaultClause(const std::string& type, const std::string& value) const = 0;
  virtual std::string GetIdentityClause() const = 0;
  // Whether the identity clause makes its column the table's key, so that no key constraint
  // may follow.
  virtual bool IdentityIsKey() const { return false; }
  virtual std::string GetTableSuffix() const { return {}; }
  // Ends a table stored in its primary key's order, one tree where a row id would need the
  // table and an index; empty for a kind that does not store tables so.
  virtual std::string StoredByKeySuffix() const { return {}; }
  virtual bool IndexNamesArePerTable() const { return true; }
  virtual int GetMaxTableNameLength() const { return 255; }
  // Also the limit of index and constraint names.
  virtual int GetMaxFieldNameLength() const { return 255; }
  virtual std::string NormalizeNameCase(const std::string& name) const { return name; }
  virtual bool SupportsAutoIncrement() const { return false; }
  virtual bool SupportsDefaultValue() const { return true; }
  virtual bool SupportsNotNull() const { return true; }
  virtual bool SupportsIndexes() const { return true; }

  std::string NormalizeTableName(const std::string& name) const;
  std::string NormalizeFieldName(const std::string& name) const;
  // The name cut to the field-name maximum and, when taken (ignoring case) already, the
  // first free name + "_2", "_3", ... (cut by two more characters first at the maximum).
  std::string UniqueFieldName(const std::string& name, const std::vector<std::string>& taken) const;
  // Empty when the name is valid, else the message to show.
  std::string ValidateTableName(const std::string& name) const;
  std::string ValidateFieldName(const std::string& name) const;
  std::string ValidateIndexName(const std::string& name) const;
  // Type names of the type column and whether a primary key may lie on a type.
  bool IsNonKeyType(const std::string& type) const;
  // "can not set primary key to data type " + type, or empty.
  std::string ValidatePrimaryKeyType(const std::string& type) const;

  void BuildSql();
  // BuildSql, then the table statement and the index statements; statement errors raise
  // the database's message, and statements already run stay.
  bool CreateTable();
  std::string GetAllSql() const;

  const std::string& CreateSql() const { return FCreateSql; }
  const std::vector<std::string>& IndexSqls() const { return FIndexSqls; }
  const std::vector<std::string>& FieldNames() const { return FFieldNames; }
  const std::string& DefaultFieldType() const { return FDefaultFieldType; }
  const std::vector<std::string>& TypeNames() const { return FTypeNames; }
  const std::vector<std::string>& FieldTypeModes() const { return FFieldTypeModes; }
  TDBHelper& DBHelper() const { return *FDBHelper; }

 protected:
  // Called by the kind's constructor, which must fill its lists first.
  void Init();
  virtual std::unique_ptr<TDBHelper> CreateDBHelper() const = 0;
  virtual void FillTypeNames() = 0;
  virtual void FillNonKeyTypes() = 0;
  // The type of an identity column when the kind needs a particular one.
  virtual std::string MapIdentityType(const std::string& type) const { return type; }

  std::vector<std::string> FTypeNames;
  std::vector<std::string> FNonKeyTypes;
  std::string FDefaultFieldType;

 private:
  std::string NormalizeName(const std::string& name, int maxLength) const;
  std::string ValidateName(const std::string& label, const std::string& name, int maxLength) const;
  void PrepareNotNullFlags();
  void BuildFieldNames();
  void BuildCreateSql();
  void BuildIndexSqls();

  std::string FCreateSql;
  std::vector<std::string> FIndexSqls;
  std::vector<std::string> FQuoteChars;
  std::vector<std::string> FRemovedChars;
  std::vector<std::string> FReplacedChars;
  std::vector<std::string> FWideReplacedChars;
  TTableInfo* FTableInfo = nullptr;
  TFieldInfo FFieldInfo;
  TSqlExecutor* FSqlExecutor = nullptr;
  std::unique_ptr<TDBHelper> FDBHelper;
  std::vector<std::string> FFieldNames;
  std::vector<std::string> FFieldTypeModes;
};

// DB2: upper-case names, identity "generated by default", index names carry the table name.
class TDB2TableCreator : public TTableCreator {
 public:
  TDB2TableCreator();
  std::string GetDefaultClause(const std::string& type, const std::string& value) const override;
  std::string GetIdentityClause() const override {
    return " generated by default as identity (start with 1 increment by 1)";
  }
  bool IndexNamesArePerTable() const override { return false; }
  std::string NormalizeNameCase(const std::string& name) const override;
  bool SupportsAutoIncrement() const override { return true; }

 protected:
  std::unique_ptr<TDBHelper> CreateDBHelper() const override;
  void FillTypeNames() override;
  void FillNonKeyTypes() override;
};

// SQLite: an identity column is the row id, "INTEGER PRIMARY KEY AUTOINCREMENT"; index
// names are shared by the whole database.
class TSqliteTableCreator : public TTableCreator {
 public:
  TSqliteTableCreator();
  std::string GetDefaultClause(const std::string& type, const std::string& value) const override;
  std::string GetIdentityClause() const override { return " PRIMARY KEY AUTOINCREMENT"; }
  bool IdentityIsKey() const override { return true; }
  std::string StoredByKeySuffix() const override { return " without rowid"; }
  bool IndexNamesArePerTable() const override { return false; }
  bool SupportsAutoIncrement() const override { return true; }

 protected:
  std::unique_ptr<TDBHelper> CreateDBHelper() const override;
  void FillTypeNames() override;
  void FillNonKeyTypes() override {}
  std::string MapIdentityType(const std::string&) const override { return "INTEGER"; }
};

}  // namespace lumbrix

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/StrUtils.h"
#include "db/access/DBDriver.h"
#include "db/access/DBField.h"

namespace lumbrix {

class TDBConnection;

// A catalog question on a connection (not owned): a kind ("Tables", "Columns", "Indexes",
// "IndexColumns") and restriction values by name, answered as rows whose columns are listed
// in MetaDataNames.h.
//
// A restriction value in double quotes is the exact name; any other value is also matched
// as it stands (the providers never fold case). Empty values do not restrict.
//   Tables:       TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE ("TABLE" or "VIEW")
//   Columns:      TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME
//   Indexes:      TABLE_SCHEMA, TABLE_NAME, INDEX_NAME
//   IndexColumns: TABLE_SCHEMA, TABLE_NAME, INDEX_NAME
// TABLE_CATALOG is accepted and ignored: a connection reaches one database.
// Values: NULLABLE "1"/"0", UNIQUE "1"/"0", numbers in decimal.
class TDBMetaData {
 public:
  TDBMetaData() = default;
  explicit TDBMetaData(TDBConnection* connection) : FConnection(connection) {}

  void SetConnection(TDBConnection* connection) { FConnection = connection; }
  const std::string& MetaDataKind() const { return FKind; }
  void SetMetaDataKind(std::string_view kind);
  TNameValueList& Restrictions() { return FRestrictions; }

  // Raises ELumbrixError for an unknown kind and EDBError for database failures.
  void Open();
  void Close();
  bool Active() const { return FActive; }
  bool Eof() const { return FRow >= FRows.Rows.size(); }
  void Next();
  std::size_t RecordCount() const { return FRows.Rows.size(); }

  std::size_t FieldCount() const { return FFields.size(); }
  const TDBField& Fields(std::size_t index) const { return FFields[index]; }
  const TDBField* FindField(std::string_view name) const;
  // Raises "Field 'name' not found" when absent.
  const TDBField& FieldByName(std::string_view name) const;

 private:
  void LoadRow();

  TDBConnection* FConnection = nullptr;
  std::string FKind;
  TNameValueList FRestrictions;
  bool FActive = false;
  TDBMetaRows FRows;
  std::size_t FRow = 0;
  std::vector<TDBField> FFields;
};

}  // namespace lumbrix

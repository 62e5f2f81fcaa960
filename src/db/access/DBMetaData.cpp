/*
 * Runs a catalog question through the connection's driver once, on Open, and keeps the whole
 * answer. Next and LoadRow then move a row cursor over that answer and copy the current row into
 * string-typed fields. SetMetaDataKind, Open and Close all start by closing, so no rows from an
 * earlier answer remain.
 */
#include "db/access/DBMetaData.h"

#include "db/access/DBConnection.h"

namespace lumbrix {

namespace {

// Example: ' "My""Tab" ' is trimmed, loses its outer quotes and becomes My"Tab; unquoted values
// are only trimmed.
std::string Unquote(std::string_view value) {
  std::string_view v = TrimView(value);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
    return ReplaceAll(v.substr(1, v.size() - 2), "\"\"", "\"");
  return std::string(v);
}

bool IsKnownKind(std::string_view kind) {
  return SameText(kind, "Tables") || SameText(kind, "Columns") || SameText(kind, "Indexes") ||
         SameText(kind, "IndexColumns");
}

}  // namespace

// Closing first drops any answer that belonged to the old kind.
void TDBMetaData::SetMetaDataKind(std::string_view kind) {
  Close();
  FKind.assign(kind.data(), kind.size());
}

// The kind and the connection are checked after Close, so a failed Open leaves the object closed
// with no rows.
void TDBMetaData::Open() {
  Close();
  if (!IsKnownKind(FKind))
    throw ELumbrixError("Unknown metadata kind '" + FKind + "'");
  if (!FConnection)
    throw ELumbrixError("Connection is not defined");
  TNameValueList restrictions;
  for (std::size_t i = 0; i < FRestrictions.Count(); ++i)
    restrictions.SetValue(FRestrictions.NameAt(i), Unquote(FRestrictions.ValueAt(i)));
  FRows = FConnection->Driver().GetMetaData(FKind, restrictions);
  FFields.clear();
  for (const std::string& name : FRows.Columns)
    FFields.emplace_back(name, ftString);
  // LoadRow fills the fields from the first row, or makes them null when the answer has no rows.
  FRow = 0;
  FActive = true;
  LoadRow();
}

void TDBMetaData::Close() {
  FActive = false;
  FRows = {};
  FRow = 0;
  FFields.clear();
}

void TDBMetaData::Next() {
  if (Eof())
    return;
  ++FRow;
  LoadRow();
}

void TDBMetaData::LoadRow() {
  if (Eof()) {
    for (TDBField& f : FFields)
      f.SetNull();
    return;
  }
  const auto& row = FRows.Rows[FRow];
  for (std::size_t i = 0; i < FFields.size(); ++i) {
    // A row shorter than the column list reads its missing columns as null.
    if (i < row.size() && row[i])
      FFields[i].SetValue(*row[i]);
    else
      FFields[i].SetNull();
  }
}

const TDBField* TDBMetaData::FindField(std::string_view name) const {
  for (const TDBField& f : FFields)
    if (SameText(f.FieldName(), name))
      return &f;
  return nullptr;
}

const TDBField& TDBMetaData::FieldByName(std::string_view name) const {
  if (const TDBField* f = FindField(name))
    return *f;
  throw ELumbrixError("Field '" + std::string(name) + "' not found");
}

}  // namespace lumbrix

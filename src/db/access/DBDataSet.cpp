/*
 * Keeps a query's rows in memory as text values, each row with a state and a copy of the values as
 * read, and writes the changes back as SQL. Loading fills FFields and FRows. FVisible maps the
 * caller's row numbers to FRows positions and skips deleted rows, so every step that hides or
 * removes rows ends in RebuildVisible. ApplyUpdates resolves the key fields, runs ApplyRow for
 * each changed row inside a transaction, and only after success makes the current values the new
 * originals. ApplyRow builds statement text with named markers and binds the values through
 * BindValue in marker order.
 */
#include "db/access/DBDataSet.h"

#include "base/StrUtils.h"
#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"

namespace lumbrix {

namespace {

// Wraps the name in double quotes and doubles any quote inside it, so a"b becomes "a""b" and stays
// one identifier.
std::string QuoteName(const std::string& name) {
  return "\"" + ReplaceAll(name, "\"", "\"\"") + "\"";
}

// Binds a text value with the type of its field, so that the database compares and stores
// it as that type rather than as text.
void BindValue(TDBParam& p, const TDBField& field, const TDBDataSet::TValue& value) {
  // A null keeps the field's type on the parameter; a field of unknown type gives a string-typed
  // null.
  if (!value) {
    p.Clear();
    p.SetDataType(field.DataType() == ftUnknown ? ftString : field.DataType());
    return;
  }
  const TFieldType type = field.DataType();
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
      // Text that is not a whole number falls through to the string binding at the end, so the
      // database gets the text as it stands.
      if (auto v = TryStrToInt64(*value)) {
        p.SetAsLargeInt(*v);
        return;
      }
      break;
    case ftFloat: {
      // Parses through a temporary field so the text follows TDBField::AsFloat; text that is not a
      // number raises there instead of falling back to a string.
      TDBField f(field.FieldName(), ftFloat);
      f.SetValue(*value);
      p.SetAsFloat(f.AsFloat());
      return;
    }
    case ftBoolean: {
      // AsBoolean never raises: "true" or a non-zero integer is true, and any other text is false.
      TDBField f(field.FieldName(), ftBoolean);
      f.SetValue(*value);
      p.SetAsBoolean(f.AsBoolean());
      return;
    }
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: {
      TDBDateTime dt;
      // The type is set before the value because SetAsDateTime keeps ftDate, ftTime or ftTimeStamp
      // only when the parameter already has it; text that does not parse falls back to a string.
      if (TryParseDBDateTime(*value, dt)) {
        p.SetDataType(type);
        p.SetAsDateTime(dt);
        return;
      }
      break;
    }
    default:
      // Binary fields take the text's raw bytes.
      if (IsBinaryType(type)) {
        p.SetAsBlob(*value);
        return;
      }
      if (type == ftWideString || type == ftWideMemo) {
        p.SetAsWideString(*value);
        return;
      }
  }
  p.SetAsString(*value);
}

}  // namespace

// The cast of -1 gives the largest size_t, so only the query's end stops the fetch.
void TDBDataSet::LoadFrom(TDBQuery& query) {
  BeginLoad(query);
  FetchFrom(query, static_cast<std::size_t>(-1));
}

// Copies the definitions rather than keeping the query's field objects, so the set stays usable
// after the query closes.
void TDBDataSet::BeginLoad(TDBQuery& query) {
  FFields.clear();
  FRows.clear();
  FVisible.clear();
  for (std::size_t i = 0; i < query.FieldCount(); ++i) {
    const TDBField& f = query.Fields(i);
    FFields.emplace_back(f.FieldName(), f.DataType(), f.Size(), f.Precision(), f.Scale());
  }
}

std::size_t TDBDataSet::FetchFrom(TDBQuery& query, std::size_t maxRows) {
  std::size_t fetched = 0;
  // Each step counts one row and moves the query. Values are read from query.Fields(i) by
  // position, so the query must still have the fields that BeginLoad recorded.
  for (; fetched < maxRows && query.Active() && !query.Eof(); ++fetched, query.Next()) {
    TRow row;
    row.Values.reserve(FFields.size());
    for (std::size_t i = 0; i < FFields.size(); ++i) {
      const TDBField& f = query.Fields(i);
      row.Values.push_back(f.IsNull() ? TValue() : TValue(f.AsString()));
    }
    // Original is the copy that ApplyUpdates uses to find the row in the table and to tell which
    // fields changed.
    row.Original = row.Values;
    FRows.push_back(std::move(row));
    FVisible.push_back(FRows.size() - 1);
  }
  return fetched;
}

// Rows keep their states and originals, so the other set's pending changes move over too; its
// deleted rows are stored but left out of FVisible.
void TDBDataSet::AppendFrom(TDBDataSet&& other) {
  for (TRow& row : other.FRows) {
    FRows.push_back(std::move(row));
    if (FRows.back().State != TRowState::Deleted)
      FVisible.push_back(FRows.size() - 1);
  }
  other.FRows.clear();
  other.FVisible.clear();
}

int TDBDataSet::FieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < FFields.size(); ++i)
    if (SameText(FFields[i].FieldName(), name))
      return static_cast<int>(i);
  return -1;
}

// Turns a visible row number into the stored row; deleted rows cannot be reached this way.
TDBDataSet::TRow& TDBDataSet::VisibleRow(std::size_t row) {
  if (row >= FVisible.size())
    throw ELumbrixError("Row index out of range");
  return FRows[FVisible[row]];
}

const TDBDataSet::TRow& TDBDataSet::VisibleRow(std::size_t row) const {
  if (row >= FVisible.size())
    throw ELumbrixError("Row index out of range");
  return FRows[FVisible[row]];
}

const TDBDataSet::TValue& TDBDataSet::Value(std::size_t row, std::size_t field) const {
  return VisibleRow(row).Values.at(field);
}

// Only an Unchanged row becomes Modified, even when the new value equals the old one; Inserted and
// Deleted rows keep their state.
void TDBDataSet::SetValue(std::size_t row, std::size_t field, TValue value) {
  TRow& r = VisibleRow(row);
  r.Values.at(field) = std::move(value);
  if (r.State == TRowState::Unchanged)
    r.State = TRowState::Modified;
}

std::size_t TDBDataSet::AppendRow() {
  TRow row;
  row.Values.resize(FFields.size());
  row.State = TRowState::Inserted;
  FRows.push_back(std::move(row));
  FVisible.push_back(FRows.size() - 1);
  return FVisible.size() - 1;
}

// A row inserted since the last load or apply is removed outright. Other rows are marked Deleted
// and stay stored until ApplyUpdates or CancelUpdates. Either way, every visible index after this
// row shifts down by one.
void TDBDataSet::DeleteRow(std::size_t row) {
  TRow& r = VisibleRow(row);
  if (r.State == TRowState::Inserted) {
    FRows.erase(FRows.begin() + static_cast<std::ptrdiff_t>(FVisible[row]));
  } else {
    r.State = TRowState::Deleted;
  }
  RebuildVisible();
}

bool TDBDataSet::UpdatesPending() const {
  for (const TRow& r : FRows)
    if (r.State != TRowState::Unchanged)
      return true;
  return false;
}

// Drops inserted rows and puts every other row, deleted ones included, back to its original values
// and the Unchanged state.
void TDBDataSet::CancelUpdates() {
  std::vector<TRow> kept;
  for (TRow& r : FRows) {
    if (r.State == TRowState::Inserted)
      continue;
    r.Values = r.Original;
    r.State = TRowState::Unchanged;
    kept.push_back(std::move(r));
  }
  FRows = std::move(kept);
  RebuildVisible();
}

void TDBDataSet::RebuildVisible() {
  FVisible.clear();
  for (std::size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].State != TRowState::Deleted)
      FVisible.push_back(i);
}

// Key names are resolved before the transaction starts, so an unknown name raises before anything
// is written.
void TDBDataSet::ApplyUpdates(TDBConnection& connection, const std::string& tableName,
                              const std::vector<std::string>& keyFields) {
  std::vector<int> keys;
  for (const std::string& name : keyFields) {
    const int index = FieldIndex(name);
    if (index < 0)
      throw ELumbrixError("Field '" + name + "' not found");
    keys.push_back(index);
  }
  if (keys.empty())
    for (std::size_t i = 0; i < FFields.size(); ++i)
      keys.push_back(static_cast<int>(i));

  // Only a transaction started here is committed or rolled back here; inside a caller's
  // transaction, a failure leaves the rollback to the caller.
  const bool ownTransaction = !connection.InTransaction();
  if (ownTransaction)
    connection.StartTransaction();
  try {
    for (const TRow& row : FRows)
      if (row.State != TRowState::Unchanged)
        ApplyRow(connection, tableName, keys, row);
    if (ownTransaction)
      connection.Commit();
  } catch (...) {
    if (ownTransaction)
      connection.Rollback();
    throw;
  }
  // Reached only after every row was written: deleted rows are dropped, and the written values
  // become the originals for the next apply.
  std::vector<TRow> kept;
  for (TRow& r : FRows) {
    if (r.State == TRowState::Deleted)
      continue;
    r.Original = r.Values;
    r.State = TRowState::Unchanged;
    kept.push_back(std::move(r));
  }
  FRows = std::move(kept);
  RebuildVisible();
}

// Builds one INSERT, UPDATE or DELETE for the row, with markers :vN for new values and :kN for key
// values, where N is the field index. binds collects the values in the order their markers appear
// in the statement, SET values before WHERE keys, because parameters are bound by position below.
void TDBDataSet::ApplyRow(TDBConnection& connection, const std::string& table,
                          const std::vector<int>& keys, const TRow& row) {
  std::string sql;
  std::vector<std::pair<std::size_t, const TValue*>> binds;  // field, value, in marker order
  auto where = [&] {
    std::string w;
    for (int k : keys) {
      const std::size_t f = static_cast<std::size_t>(k);
      if (!w.empty())
        w += " and ";
      // A null original key is matched with "is null", which takes no marker, so binds gets no
      // entry for it.
      if (!row.Original[f]) {
        w += QuoteName(FFields[f].FieldName()) + " is null";
      } else {
        w += QuoteName(FFields[f].FieldName()) + " = :k" + std::to_string(f);
        binds.emplace_back(f, &row.Original[f]);
      }
    }
    return w;
  };
  if (row.State == TRowState::Inserted) {
    std::string names, values;
    for (std::size_t f = 0; f < FFields.size(); ++f) {
      // Null values are left out of the column list; an inserted row whose values are all null
      // writes nothing.
      if (!row.Values[f])
        continue;
      names += (names.empty() ? "" : ", ") + QuoteName(FFields[f].FieldName());
      values += (values.empty() ? ":v" : ", :v") + std::to_string(f);
      binds.emplace_back(f, &row.Values[f]);
    }
    if (names.empty())
      return;
    sql = "insert into " + table + " (" + names + ") values (" + values + ")";
  } else if (row.State == TRowState::Deleted) {
    sql = "delete from " + table + " where " + where();
  } else {
    std::string sets;
    for (std::size_t f = 0; f < FFields.size(); ++f) {
      // Only fields whose value differs from the original are set, so a Modified row edited back
      // to its original values writes nothing.
      if (row.Values[f] == row.Original[f])
        continue;
      sets += (sets.empty() ? "" : ", ") + QuoteName(FFields[f].FieldName()) + " = :v" +
              std::to_string(f);
      binds.emplace_back(f, &row.Values[f]);
    }
    if (sets.empty())
      return;
    sql = "update " + table + " set " + sets + " where " + where();
  }
  TDBQuery q(&connection);
  q.SetSQL(sql);
  // Pairs the query's i-th parameter with the i-th entry of binds and stops at the shorter of the
  // two.
  for (std::size_t i = 0; i < q.ParamCount() && i < binds.size(); ++i)
    BindValue(q.Params(i), FFields[binds[i].first], *binds[i].second);
  q.Execute();
  // A changed or deleted row whose original key values match no table row affects nothing, and
  // that is raised as a conflict.
  if (row.State != TRowState::Inserted && q.RowsAffected() == 0)
    throw EDBError("Record not found or changed by another user");
}

}  // namespace lumbrix

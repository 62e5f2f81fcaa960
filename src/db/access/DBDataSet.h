#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/access/DBField.h"

namespace lumbrix {

class TDBConnection;
class TDBQuery;

// The rows of a query held in memory, changed there and written back on request (cached
// updates). Values are texts as the query gave them (nullopt for null). Changes are kept
// per row with the row's original values, so that the statements written back find each
// row by the key values it had when it was read.
class TDBDataSet {
 public:
  using TValue = std::optional<std::string>;

  // Reads the field definitions and every remaining row of an open query; the query is at
  // its end afterwards. Pending changes are dropped.
  void LoadFrom(TDBQuery& query);
  // Reads only the field definitions of an open query and drops all rows, so that the rows
  // can then be read a batch at a time with FetchFrom while the query stays open.
  void BeginLoad(TDBQuery& query);
  // Appends at most `maxRows` further rows of the query (as left by BeginLoad or an earlier
  // FetchFrom) and returns how many it appended; fewer than asked means the query's end.
  std::size_t FetchFrom(TDBQuery& query, std::size_t maxRows);
  // Moves the rows of another set (read from the same query, same fields) behind these.
  void AppendFrom(TDBDataSet&& other);

  std::size_t FieldCount() const { return FFields.size(); }
  const TDBField& FieldDef(std::size_t index) const { return FFields[index]; }
  // Index of the field (compared without case) or -1.
  int FieldIndex(std::string_view name) const;

  // Rows that are not deleted, in order; inserted rows come last.
  std::size_t RecordCount() const { return FVisible.size(); }
  const TValue& Value(std::size_t row, std::size_t field) const;
  void SetValue(std::size_t row, std::size_t field, TValue value);
  // Appends an empty (all null) row and returns its index.
  std::size_t AppendRow();
  void DeleteRow(std::size_t row);

  bool UpdatesPending() const;
  void CancelUpdates();

  // Writes the changes to `tableName` (used as written) as INSERT, UPDATE and DELETE
  // statements; UPDATE and DELETE find the row by the original values of `keyFields` (all
  // fields when empty). Runs in one transaction unless the connection already has one. On
  // a failure the transaction is rolled back, the changes stay pending and the failing
  // statement's error is raised; an UPDATE or DELETE that finds no row fails with "Record
  // not found or changed by another user".
  void ApplyUpdates(TDBConnection& connection, const std::string& tableName,
                    const std::vector<std::string>& keyFields);

 private:
  enum class TRowState : std::uint8_t { Unchanged, Modified, Inserted, Deleted };
  struct TRow {
    std::vector<TValue> Values;
    std::vector<TValue> Original;
    TRowState State = TRowState::Unchanged;
  };

  TRow& VisibleRow(std::size_t row);
  const TRow& VisibleRow(std::size_t row) const;
  void RebuildVisible();
  void ApplyRow(TDBConnection& connection, const std::string& table, const std::vector<int>& keys,
                const TRow& row);

  std::vector<TDBField> FFields;
  std::vector<TRow> FRows;
  std::vector<std::size_t> FVisible;
};

}  // namespace lumbrix

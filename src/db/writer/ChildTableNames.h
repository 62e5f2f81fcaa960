#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

class TTableCreator;

// The names child tables and their columns get. A child table is named after its parent
// table and the array's member path ("ORDERS" and "items[].lots" give "ORDERS_items_lots", in
// the kind's letter case); the key columns are ROOT_ + each key column of the parent and
// IDX1, IDX2, ... for the positions.
//
// A name longer than kMaxNameBytes bytes of UTF-8 (DB2's limit for table and column names;
// SQLite has none, and the same limit keeps a session portable between the kinds) is cut on a
// character boundary and ends in "_" and eight hexadecimal digits of a hash of the whole
// name, so that two long names that share their beginning stay apart and a name comes out the
// same in every run. Names are never cleaned of characters: every statement quotes them.
class TChildTableNames {
 public:
  static constexpr std::size_t kMaxNameBytes = 128;
  static constexpr std::string_view kRecordIdField = "RECORD_ID";
  static constexpr std::string_view kRootPrefix = "ROOT_";
  static constexpr std::string_view kIndexPrefix = "IDX";

  // creator: the kind's table creator, for its letter case; may be null (names kept as is).
  explicit TChildTableNames(const TTableCreator* creator) : FCreator(creator) {}

  std::string TableName(std::string_view parentTable, std::string_view path) const;
  // A member column ("dims.w" gives "dims_w"), in the kind's letter case.
  std::string ColumnName(std::string_view member) const;
  std::string RootColumn(std::string_view parentKey) const;
  static std::string IndexColumn(int level) {
    return std::string(kIndexPrefix) + std::to_string(level);
  }

  // The table of an array: its stored name (from `stored`, by path) or else a new one that
  // no name in `taken` has ("a_b" and "a.b" would share one: the later path gets a number).
  // A new name is added to `taken`.
  std::string Choose(std::string_view parentTable, const std::string& path,
                     const std::map<std::string, std::string>& stored,
                     std::vector<std::string>& taken) const;

  // The name cut to the limit as described above.
  static std::string Limit(const std::string& name);

 private:
  std::string ApplyCase(const std::string& name) const;

  const TTableCreator* FCreator;
};

}  // namespace lumbrix

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Errors.h"
#include "base/StrUtils.h"
#include "source/json/JsonValue.h"

namespace lumbrix {

class TJsonReader;

// A record whose arrays cannot all be read into child rows; what() names the JSON path of the
// array ("$.items[2].lots").
class EArrayChildError : public ELumbrixError {
 public:
  using ELumbrixError::ELumbrixError;
};

// One array of the records that becomes a table of its own: an array that is a member of the
// record (level 1), or a member of an element of such an array (level 2), and so on.
struct TChildShape {
  // The member names from the record down to the array, joined by "." within a level and by
  // "[]." between levels: "items", "items[].lots", "customer.addresses".
  std::string Path;
  // The member names from the parent row (the record, or an element of the parent array) to
  // the array: more than one when the array sits in a nested object.
  std::vector<std::string> Members;
  int Parent = -1;  // the parent table; -1: the record
  int Level = 1;
  // The columns of a row as read: member names, nested objects' members joined by "." down
  // to the sublevel, and "VALUE" for an element that is no object.
  std::vector<std::string> Columns;
  // What the learnt values of each column were, for proposing its type (kind bits below).
  std::vector<std::uint8_t> Kinds;
  std::unordered_map<std::string, int, TextHash, TextEqual> ByName;

  static constexpr std::uint8_t kInteger = 1;
  static constexpr std::uint8_t kNumber = 2;
  static constexpr std::uint8_t kText = 4;
};

// Reads the arrays of a JSON record into the rows of child tables. The tables and their columns
// are learnt from sample records first (Learn); Read then fills the rows of one record, with
// each row's 0-based position at every array level, into buffers reused from record to record.
//
// An array becomes a table down to the given number of levels when one of its elements is an
// object, or (with scalar tables on) when it holds anything at all; every other array stays a
// value of its row, as its JSON text. A null or absent array gives no rows and does not count
// as present; `[]` gives no rows and is present.
//
// Values are views into the record's document or into texts kept here: valid until the next
// Read or until the document is read again.
class TArrayChildren {
 public:
  static constexpr std::string_view kValueColumn = "VALUE";

  // levels: how many array levels become tables (0: none); sublevel: how deep nested objects
  // of a row are flattened into its columns, as the JSON reader does for the record.
  void Configure(int levels, bool scalarTables, int sublevel);
  int Levels() const { return FLevels; }

  // Adds the tables and columns the record shows.
  void Learn(const TdwsJSONValue& record);
  // Learns from the records the reader samples for its columns, read once more (from the node
  // cache for a parsed document), skipping those that do not parse: the run reports them
  // where it meets them. The reader must know its row count.
  void LearnSample(TJsonReader& reader);
  // Adds the table of a path as Path writes it (with the tables above it), when the records
  // learnt did not show it: a session's stored table, or a column of a table in the database.
  // False for a path deeper than the levels or with an empty member name.
  bool Declare(const std::string& path);
  // Adds a column (compared without letter case) unless the table has it.
  void DeclareColumn(std::size_t table, const std::string& name);
  // Fills the rows of the record's child tables. Raises EArrayChildError when the record has
  // elements in an array no table was learnt for (they would be lost).
  void Read(const TdwsJSONValue& record);

  std::size_t TableCount() const { return FShapes.size(); }
  const TChildShape& Shape(std::size_t table) const { return FShapes[table]; }
  // The tables whose parent is `table` (-1: the record's own arrays).
  std::vector<int> ChildrenOf(int table) const;

  // From the last Read.
  bool Present(std::size_t table) const { return FTables[table].Present; }
  std::size_t RowCount(std::size_t table) const { return FTables[table].Rows; }
  // The row's position in its array at `level` (1 to the table's level).
  std::int64_t Index(std::size_t table, std::size_t row, int level) const;
  // "null" for a member the element does not have.
  std::string_view Value(std::size_t table, std::size_t row, std::size_t column) const;
  // "$.items[1].lots[0].qty"; without a column, the path of the element.
  std::string ValuePath(std::size_t table, std::size_t row, std::string_view column = {}) const;
  // The same for a row of an earlier record, given its positions (Level of them, from 1 up).
  std::string PathAt(std::size_t table, const std::int64_t* indexes,
                     std::string_view column = {}) const;

  // Members of elements that no column was learnt for, by "path.member", with how many rows
  // held them: they are not written, and the run says so.
  const std::map<std::string, std::int64_t>& Untaken() const { return FUntaken; }

 private:
  struct TRows {
    bool Present = false;
    std::size_t Rows = 0;
    std::vector<std::int64_t> Indexes;     // Level per row
    std::vector<std::string_view> Values;  // Columns per row
  };

  bool IsTableArray(const TdwsJSONValue& array) const;
  int FindShape(int parent, const std::vector<std::string>& members) const;
  int AddShape(int parent, const std::vector<std::string>& members, int level);
  void WalkObject(const TdwsJSONValue& object, int table, std::size_t row,
                  std::vector<std::string>& members, std::string& prefix, int depth, int level);
  void ReadArray(const TdwsJSONValue& array, int parent, std::size_t parentRow,
                 const std::vector<std::string>& members, int level);
  void StoreColumn(int table, std::size_t row, std::string_view name, const TdwsJSONValue& value,
                   std::size_t position);
  std::string_view KeepText(const TdwsJSONValue& value);

  int FLevels = 0;
  bool FScalarTables = true;
  int FSublevel = 1;
  bool FLearning = false;
  std::vector<TChildShape> FShapes;
  std::vector<TRows> FTables;
  // Container texts of the current record; entries are reused and never move.
  std::deque<std::string> FTexts;
  std::size_t FTextsUsed = 0;
  // Scratch of Read, kept so that a record allocates nothing once the shapes are met.
  std::vector<std::string> FMembers;
  std::string FPrefix;
  std::string FColumnName;
  std::map<std::string, std::int64_t> FUntaken;
};

}  // namespace lumbrix

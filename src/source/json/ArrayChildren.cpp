/*
 * Turns the arrays of JSON records into child tables in two phases that share one walk. Configure
 * resets everything. Learn, LearnSample and Declare then grow FShapes with FLearning set, so
 * WalkObject and ReadArray add shapes and columns instead of failing. Read walks one record again
 * with FLearning off, filling FTables with each row's positions and value views in column order.
 * Index, Value and the path methods read those buffers until the next Read.
 */
#include "source/json/ArrayChildren.h"

#include "source/json/JsonReader.h"

#include <algorithm>

namespace lumbrix {

namespace {

// The value each new row's cells start with, so a member the element lacks reads as null.
constexpr std::string_view kNull = "null";

// Joins with dots and puts none before the first name: {"customer","addresses"} gives
// "customer.addresses".
std::string JoinMembers(const std::vector<std::string>& members) {
  std::string text;
  for (const std::string& member : members) {
    if (!text.empty())
      text += '.';
    text += member;
  }
  return text;
}

// Gives the kind bit that StoreColumn ORs into a column's Kinds. Null or undefined give 0, so they
// add nothing. A number whose text has no '.', 'e' or 'E' is an integer: 12 gives kInteger, while
// 1.5 and 1e3 give kNumber. Anything else, booleans and containers included, is text.
std::uint8_t KindOf(const TdwsJSONValue& value) {
  switch (value.Kind()) {
    case jvkNull:
    case jvkUndefined:
      return 0;
    case jvkNumber: {
      const std::string_view text = value.AsText();
      return text.find_first_of(".eE") == std::string_view::npos ? TChildShape::kInteger
                                                                 : TChildShape::kNumber;
    }
    default:
      return TChildShape::kText;
  }
}

}  // namespace

// A negative level count becomes 0 (no tables), and a sublevel below 1 becomes 1. Everything
// learnt is dropped, so with levels set, Read raises for any non-empty table array until Learn or
// Declare runs again.
void TArrayChildren::Configure(int levels, bool scalarTables, int sublevel) {
  FLevels = std::max(levels, 0);
  FScalarTables = scalarTables;
  FSublevel = std::max(sublevel, 1);
  FShapes.clear();
  FTables.clear();
  FUntaken.clear();
}

// A linear scan, so children come back in the order their shapes were added.
std::vector<int> TArrayChildren::ChildrenOf(int table) const {
  std::vector<int> children;
  for (std::size_t i = 0; i < FShapes.size(); ++i)
    if (FShapes[i].Parent == table)
      children.push_back(static_cast<int>(i));
  return children;
}

// With scalar tables on, every array qualifies, even an empty one. Otherwise one object element is
// enough: [1, {}] is a table array, and [1, 2] stays a value.
bool TArrayChildren::IsTableArray(const TdwsJSONValue& array) const {
  if (FScalarTables)
    return true;
  for (std::size_t i = 0; i < array.Count(); ++i)
    if (array.ElementAt(i).Kind() == jvkObject)
      return true;
  return false;
}

// Matches on the parent table and the exact, case-sensitive member list, so "items" under the
// record and "items" under another table are different shapes.
int TArrayChildren::FindShape(int parent, const std::vector<std::string>& members) const {
  // Few tables: a scan costs less than building and hashing the path of every array met.
  for (std::size_t i = 0; i < FShapes.size(); ++i)
    if (FShapes[i].Parent == parent && FShapes[i].Members == members)
      return static_cast<int>(i);
  return -1;
}

// Path extends the parent's: parent "items" with members {"lots"} gives "items[].lots". FTables
// gets a matching empty entry, so the two vectors stay index-aligned.
int TArrayChildren::AddShape(int parent, const std::vector<std::string>& members, int level) {
  TChildShape shape;
  const std::string own = JoinMembers(members);
  shape.Path = parent < 0 ? own : FShapes[static_cast<std::size_t>(parent)].Path + "[]." + own;
  shape.Members = members;
  shape.Parent = parent;
  shape.Level = level;
  FShapes.push_back(std::move(shape));
  FTables.emplace_back();
  return static_cast<int>(FShapes.size() - 1);
}

void TArrayChildren::LearnSample(TJsonReader& reader) {
  // Takes at least one record and at most ColumnSampleRecords, capped by RowCount: with 500 rows
  // and a sample of 100, rows 1 to 100 are learnt.
  const std::int64_t count =
      std::min(reader.RowCount(), std::max<std::int64_t>(reader.ColumnSampleRecords(), 1));
  for (std::int64_t row = 1; row <= count; ++row) {
    try {
      // The first row is reached by GotoIndex(1) and later ones by Next. A row that raises
      // ERecordReadError is skipped.
      if (row == 1)
        reader.GotoIndex(1);
      else
        reader.Next();
    } catch (const ERecordReadError&) {
      continue;
    }
    Learn(reader.CurrentRecord());
  }
}

void TArrayChildren::Learn(const TdwsJSONValue& record) {
  if (FLevels <= 0 || record.Kind() != jvkObject)
    return;
  FLearning = true;
  // Local scratch here, while Read reuses FMembers and FPrefix.
  std::vector<std::string> members;
  std::string prefix;
  // Table -1 is the record itself, whose own scalar members are not stored, since only rows of
  // child tables take columns.
  WalkObject(record, -1, 0, members, prefix, FSublevel, 0);
  FLearning = false;
}

bool TArrayChildren::Declare(const std::string& path) {
  // Each "[]." adds a level: "items[].lots" has two, so it is refused when fewer than two levels
  // are configured.
  int levels = 1;
  for (std::size_t at = path.find("[]."); at != std::string::npos; at = path.find("[].", at + 3))
    ++levels;
  if (levels > FLevels)
    return false;
  int parent = -1;
  int level = 0;
  std::size_t start = 0;
  // Each segment between "[]." markers finds or adds its level's shape under the previous one.
  // After the last segment, start passes the end and the loop stops.
  while (start <= path.size()) {
    std::size_t end = path.find("[].", start);
    if (end == std::string::npos)
      end = path.size();
    std::vector<std::string> members = SplitString(path.substr(start, end - start), '.');
    ++level;
    // Shapes already added for the levels above this segment stay declared.
    if (std::any_of(members.begin(), members.end(), [](const std::string& m) { return m.empty(); }))
      return false;
    int table = FindShape(parent, members);
    if (table < 0)
      table = AddShape(parent, members, level);
    parent = table;
    start = end + 3;
  }
  return true;
}

void TArrayChildren::DeclareColumn(std::size_t table, const std::string& name) {
  TChildShape& shape = FShapes[table];
  if (shape.ByName.contains(name))
    return;
  shape.ByName.emplace(name, static_cast<int>(shape.Columns.size()));
  shape.Columns.push_back(name);
  shape.Kinds.push_back(0);
}

void TArrayChildren::Read(const TdwsJSONValue& record) {
  // Every table is reset, not only those the last record touched, so an array this record lacks
  // reads as absent with no rows.
  for (TRows& rows : FTables) {
    rows.Present = false;
    rows.Rows = 0;
    rows.Indexes.clear();
    rows.Values.clear();
  }
  FTextsUsed = 0;
  if (FLevels <= 0 || record.Kind() != jvkObject)
    return;
  FMembers.clear();
  FPrefix.clear();
  WalkObject(record, -1, 0, FMembers, FPrefix, FSublevel, 0);
}

// members: the names from the row to this object, for the path of an array found in it;
// prefix: the column-name prefix of its members; depth: the nested levels still flattened.
void TArrayChildren::WalkObject(const TdwsJSONValue& object, int table, std::size_t row,
                                std::vector<std::string>& members, std::string& prefix, int depth,
                                int level) {
  for (std::size_t i = 0; i < object.Count(); ++i) {
    const TdwsJSONValue value = object.ElementAt(i);
    const TdwsJSONValueKind kind = value.Kind();
    const std::string_view name = object.NameViewAt(i);
    // An array becomes a child table only while level is below FLevels and IsTableArray accepts
    // it. Any other array falls through and, inside a row, is stored as its JSON text.
    if (kind == jvkArray && level < FLevels && IsTableArray(value)) {
      members.emplace_back(name);
      ReadArray(value, table, row, members, level + 1);
      members.pop_back();
    } else if (kind == jvkObject && depth >= 2) {
      const std::size_t kept = prefix.size();
      members.emplace_back(name);
      prefix.append(name).append(".");
      WalkObject(value, table, row, members, prefix, depth - 1, level);
      prefix.resize(kept);
      members.pop_back();
    } else if (table >= 0) {
      // Direct members pass their position i for StoreColumn's fast path. Flattened ones build
      // their name in FColumnName and pass npos to force a lookup.
      if (prefix.empty()) {
        StoreColumn(table, row, name, value, i);
      } else {
        FColumnName.assign(prefix).append(name);
        StoreColumn(table, row, FColumnName, value, std::string::npos);
      }
    }
  }
}

void TArrayChildren::ReadArray(const TdwsJSONValue& array, int parent, std::size_t parentRow,
                               const std::vector<std::string>& members, int level) {
  int table = FindShape(parent, members);
  if (table < 0) {
    if (FLearning) {
      table = AddShape(parent, members, level);
    } else if (array.Count() == 0) {
      return;  // nothing in it is lost
    } else {
      // The message locates the array: "$" for a member of the record, else the parent row's path,
      // such as "$.items[2].lots".
      std::string where = "$";
      if (parent >= 0)
        where = ValuePath(static_cast<std::size_t>(parent), parentRow);
      throw EArrayChildError("The array " + where + "." + JoinMembers(members) +
                             " has no child table: it was not among the sampled records.");
    }
  }
  const auto t = static_cast<std::size_t>(table);
  TRows& rows = FTables[t];
  rows.Present = true;
  // Each element starts a row: its own member path and column prefix, on the stack because
  // the walk comes back here for the arrays inside it.
  std::vector<std::string> inner;
  std::string prefix;
  // Learning only records columns and kinds: no rows are counted, and row 0 is a placeholder
  // because StoreColumn returns before touching FTables.
  if (FLearning) {
    for (std::size_t i = 0; i < array.Count(); ++i) {
      const TdwsJSONValue element = array.ElementAt(i);
      if (element.Kind() == jvkObject)
        WalkObject(element, table, 0, inner, prefix, FSublevel, level);
      else
        StoreColumn(table, 0, kValueColumn, element, std::string::npos);
    }
    return;
  }
  const std::size_t columns = FShapes[t].Columns.size();
  for (std::size_t i = 0; i < array.Count(); ++i) {
    const std::size_t row = rows.Rows++;
    // A row's Indexes are the parent row's level-1 positions followed by its own: element 0 of
    // "items[2].lots" gets {2, 0}. Every parent row holds exactly upLevel entries, which makes
    // parentRow*upLevel the start of its slice.
    if (parent >= 0) {
      const TRows& up = FTables[static_cast<std::size_t>(parent)];
      const auto upLevel = static_cast<std::size_t>(level - 1);
      const auto first = up.Indexes.begin() + static_cast<std::ptrdiff_t>(parentRow * upLevel);
      rows.Indexes.insert(rows.Indexes.end(), first, first + static_cast<std::ptrdiff_t>(upLevel));
    }
    rows.Indexes.push_back(static_cast<std::int64_t>(i));
    // columns is read before the walk, and Read adds no columns, so each row's stride in Values
    // stays fixed.
    rows.Values.resize(rows.Values.size() + columns, kNull);
    const TdwsJSONValue element = array.ElementAt(i);
    if (element.Kind() == jvkObject)
      WalkObject(element, table, row, inner, prefix, FSublevel, level);
    else
      StoreColumn(table, row, kValueColumn, element, std::string::npos);
  }
}

// position: the member's place in its element; the elements of an array mostly list the same
// members in the same order, which is the order their columns were learnt in.
void TArrayChildren::StoreColumn(int table, std::size_t row, std::string_view name,
                                 const TdwsJSONValue& value, std::size_t position) {
  TChildShape& shape = FShapes[static_cast<std::size_t>(table)];
  std::size_t column = position;
  // The fast path trusts position only when the column at that index has exactly this name.
  // Otherwise, and always while learning, the name is looked up in ByName.
  if (FLearning || position >= shape.Columns.size() || shape.Columns[position] != name) {
    auto found = shape.ByName.find(name);
    // A null says nothing of a column's type and loses nothing where no column takes it.
    if (found == shape.ByName.end() && (value.Kind() == jvkNull || value.Kind() == jvkUndefined))
      return;
    if (FLearning) {
      if (found == shape.ByName.end()) {
        found =
            shape.ByName.emplace(std::string(name), static_cast<int>(shape.Columns.size())).first;
        shape.Columns.emplace_back(name);
        shape.Kinds.push_back(0);
      }
      // Kinds accumulate over the samples: a column seen as 1 and as 2.5 ends with
      // kInteger|kNumber, that is 3.
      shape.Kinds[static_cast<std::size_t>(found->second)] |= KindOf(value);
      return;
    }
    if (found == shape.ByName.end()) {
      // A member with no learnt column is counted once per row under "path.member" and left out of
      // the row.
      ++FUntaken[shape.Path + "." + std::string(name)];
      return;
    }
    column = static_cast<std::size_t>(found->second);
  }
  TRows& rows = FTables[static_cast<std::size_t>(table)];
  // Scalars are stored as views from AsText, while arrays and objects get a copy of their JSON
  // text via KeepText.
  rows.Values[row * shape.Columns.size() + column] =
      value.IsContainer() ? KeepText(value) : value.AsText();
}

// FTexts is a deque, so growing it never moves earlier strings, and views already handed out stay
// valid. Reused strings keep their capacity.
std::string_view TArrayChildren::KeepText(const TdwsJSONValue& value) {
  if (FTextsUsed == FTexts.size())
    FTexts.emplace_back();
  std::string& text = FTexts[FTextsUsed++];
  text.clear();
  value.AppendJsonText(text);
  return text;
}

// Each row holds Level entries: in a level-2 table, row 3 at level 1 is Indexes[3*2+0].
std::int64_t TArrayChildren::Index(std::size_t table, std::size_t row, int level) const {
  const auto levels = static_cast<std::size_t>(FShapes[table].Level);
  return FTables[table].Indexes[row * levels + static_cast<std::size_t>(level - 1)];
}

std::string_view TArrayChildren::Value(std::size_t table, std::size_t row,
                                       std::size_t column) const {
  return FTables[table].Values[row * FShapes[table].Columns.size() + column];
}

std::string TArrayChildren::ValuePath(std::size_t table, std::size_t row,
                                      std::string_view column) const {
  const auto levels = static_cast<std::size_t>(FShapes[table].Level);
  return PathAt(table, FTables[table].Indexes.data() + row * levels, column);
}

// Collects the table and its ancestors from the child up, then writes them root first. Each level
// takes indexes[Level-1], so {1,0} in "items[].lots" gives "$.items[1].lots[0]".
std::string TArrayChildren::PathAt(std::size_t table, const std::int64_t* indexes,
                                   std::string_view column) const {
  std::vector<std::size_t> chain;
  for (int t = static_cast<int>(table); t >= 0; t = FShapes[static_cast<std::size_t>(t)].Parent)
    chain.push_back(static_cast<std::size_t>(t));
  std::string path = "$";
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TChildShape& shape = FShapes[*it];
    path += "." + JoinMembers(shape.Members) + "[" +
            std::to_string(indexes[static_cast<std::size_t>(shape.Level - 1)]) + "]";
  }
  // The VALUE column of a scalar element stands for the element itself, so no member name is
  // appended.
  if (!column.empty() && column != kValueColumn)
    path += "." + std::string(column);
  return path;
}

}  // namespace lumbrix

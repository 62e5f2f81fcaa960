#pragma once

#include <string>
#include <vector>

namespace lumbrix {
class TDBObjectFactory;
}

namespace lumbrix::test {

// Names an attacker could put into a session file or a JSON file: quotes that would end a
// quoted name, statement separators, comments, backslashes, line breaks, parameter-like
// text and non-ASCII letters.
struct THostileName {
  const char* Label;
  std::string Name;
};
const std::vector<THostileName>& HostileNames();

// Takes one name as table, key column and written column (the member name of the source)
// through everything the program does with a table of the DB2 or SQLite kind: CREATE TABLE
// with its key constraint and an index, the structure query, Append, Replace, Update and
// (when `upsert`) Upsert through the database writer. Each step works on the name as given;
// a table "victim" beside it in `schema` keeps its one row and no other table appears.
void CheckHostileName(TDBObjectFactory& factory, const std::string& kind, const std::string& schema,
                      const std::string& name, bool upsert);

}  // namespace lumbrix::test

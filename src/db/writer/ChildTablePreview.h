#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumbrix {

class TChildTableOptions;
class TJsonReader;
class TSourceOptions;
class TTableCreator;

// The child tables a run would write, learnt from the same first records and named by the
// same rules as the run does, without a connection and without changing the options: for the
// target page, which shows them before anything is written.
class TChildTablePreview {
 public:
  struct TEntry {
    std::string Path;
    std::string Table;
  };

  // reader: the source's reader, opened; it is left on any record. creator: the kind's table
  // creator, for the letter case (may be null). Empty when the options choose no level or the
  // reader cannot be read twice (standard input).
  static std::vector<TEntry> Tables(const TChildTableOptions& options, TJsonReader& reader,
                                    const std::string& parentTable, const TTableCreator* creator);

  // The reader's columns that carry an array the run writes into a child table, in column
  // order: the array's JSON text ("items", "customer.addresses" under a sublevel) and, where
  // the sublevel flattens an array of objects, the members of its first element
  // ("items.sku"). Mapped into the parent table they would write the array a second time (or
  // its JSON text into an unrelated field), so a field map leaves them out. The arrays are
  // the record's own (level 1) as the run learns them; empty as with Tables.
  static std::vector<std::string> ArrayColumns(const TChildTableOptions& options,
                                               TJsonReader& reader);
  // The same over a source's reader, opened here on the records the run samples; empty for
  // a source that is not JSON. Raises the reader's errors.
  static std::vector<std::string> ArrayColumns(const TChildTableOptions& options,
                                               TSourceOptions& source);

  // Calls `use` with the source's JSON reader open on the records the run samples for its
  // child tables, and closes it after; false (and no call) for a source that is not JSON.
  static bool WithSourceReader(TSourceOptions& source,
                               const std::function<void(TJsonReader&)>& use);
};

}  // namespace lumbrix

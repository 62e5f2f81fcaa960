#pragma once

#include <string>
#include <vector>

namespace lumbrix {

class TChildTableOptions;
class TJsonReader;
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
};

}  // namespace lumbrix

#include "db/writer/ChildTablePreview.h"

#include <algorithm>
#include <cstdint>

#include "db/destoptions/ChildTableOptions.h"
#include "db/writer/ChildTableNames.h"
#include "source/json/ArrayChildren.h"
#include "source/json/JsonReader.h"

namespace lumbrix {

std::vector<TChildTablePreview::TEntry> TChildTablePreview::Tables(
    const TChildTableOptions& options, TJsonReader& reader, const std::string& parentTable,
    const TTableCreator* creator) {
  std::vector<TEntry> entries;
  if (!options.IsActive() || reader.IsRowCountUnknown())
    return entries;
  TArrayChildren children;
  children.Configure(options.Levels, options.ScalarTables, reader.Sublevel());
  children.LearnSample(reader);
  for (const auto& [path, table] : options.Tables)
    children.Declare(path);
  const TChildTableNames names(creator);
  std::vector<std::string> taken{parentTable};
  for (const auto& [path, name] : options.Tables)
    taken.push_back(name);
  for (std::size_t i = 0; i < children.TableCount(); ++i) {
    const std::string& path = children.Shape(i).Path;
    entries.push_back({path, names.Choose(parentTable, path, options.Tables, taken)});
  }
  return entries;
}

}  // namespace lumbrix

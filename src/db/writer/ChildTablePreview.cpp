/*
 * Previews, without writing, the child tables and array columns that a JSON source would give.
 * Both previews learn the arrays from the reader's sampled records plus the paths the session
 * already stored names for. Tables names each learned array, in learned order, with the parent
 * table and the stored names reserved first. ArrayColumns lists the reader columns that lie under
 * an array with no parent array. WithSourceReader opens the source's reader on its sample and
 * closes it after the callback, even when the callback throws.
 */
#include "db/writer/ChildTablePreview.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "db/destoptions/ChildTableOptions.h"
#include "db/writer/ChildTableNames.h"
#include "session/SourceOptions.h"
#include "source/json/ArrayChildren.h"
#include "source/json/JsonReader.h"

namespace lumbrix {

namespace {

// The tables as the run learns them: from the sampled records, and the arrays the session
// stored names for.
bool LearnTables(const TChildTableOptions& options, TJsonReader& reader, TArrayChildren& children) {
  // Inactive options or a row count the reader cannot tell give the caller an empty list.
  if (!options.IsActive() || reader.IsRowCountUnknown())
    return false;
  children.Configure(options.Levels, options.ScalarTables, reader.Sublevel());
  children.LearnSample(reader);
  for (const auto& [path, table] : options.Tables)
    children.Declare(path);
  return true;
}

// The reader names a nested member "a.b", as a level-1 array's members are joined.
bool UnderArray(const std::string& column, const std::string& array) {
  // The check on the next character makes "items" match "items" and "items.w", but not "itemsX".
  return column.starts_with(array) &&
         (column.size() == array.size() || column[array.size()] == '.');
}

}  // namespace

std::vector<TChildTablePreview::TEntry> TChildTablePreview::Tables(
    const TChildTableOptions& options, TJsonReader& reader, const std::string& parentTable,
    const TTableCreator* creator) {
  std::vector<TEntry> entries;
  TArrayChildren children;
  if (!LearnTables(options, reader, children))
    return entries;
  const TChildTableNames names(creator);
  // The parent table and every stored name start out taken, so that new names avoid them.
  std::vector<std::string> taken{parentTable};
  for (const auto& [path, name] : options.Tables)
    taken.push_back(name);
  for (std::size_t i = 0; i < children.TableCount(); ++i) {
    const std::string& path = children.Shape(i).Path;
    entries.push_back({path, names.Choose(parentTable, path, options.Tables, taken)});
  }
  return entries;
}

std::vector<std::string> TChildTablePreview::ArrayColumns(const TChildTableOptions& options,
                                                          TJsonReader& reader) {
  std::vector<std::string> columns;
  TArrayChildren children;
  if (!LearnTables(options, reader, children))
    return columns;
  std::vector<std::string> arrays;
  for (std::size_t i = 0; i < children.TableCount(); ++i)
    if (children.Shape(i).Parent < 0)
      arrays.push_back(children.Shape(i).Path);
  for (int c = 0; c < reader.ColumnCount(); ++c) {
    const std::string column(reader.ColumnName(c));
    if (std::any_of(arrays.begin(), arrays.end(),
                    [&column](const std::string& array) { return UnderArray(column, array); }))
      columns.push_back(column);
  }
  return columns;
}

std::vector<std::string> TChildTablePreview::ArrayColumns(const TChildTableOptions& options,
                                                          TSourceOptions& source) {
  std::vector<std::string> columns;
  // Inactive options skip opening the reader altogether.
  if (options.IsActive())
    WithSourceReader(source, [&](TJsonReader& reader) { columns = ArrayColumns(options, reader); });
  return columns;
}

bool TChildTablePreview::WithSourceReader(TSourceOptions& source,
                                          const std::function<void(TJsonReader&)>& use) {
  source.PrepareReaderForStructure();
  auto* reader = dynamic_cast<TJsonReader*>(source.DataReader());
  // A source whose reader is not a JSON reader gives false, and the caller's list stays empty.
  if (!reader)
    return false;
  // The sample count is clamped to INT_MAX because OpenFirst takes an int.
  reader->OpenFirst(
      static_cast<int>(std::min<std::int64_t>(reader->ColumnSampleRecords(), INT_MAX)));
  // The closer's destructor closes the reader when use returns or throws.
  struct TCloser {
    TJsonReader& Reader;
    ~TCloser() { Reader.Close(); }
  } closer{*reader};
  use(*reader);
  return true;
}

}  // namespace lumbrix

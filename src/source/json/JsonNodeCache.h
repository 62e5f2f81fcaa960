#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/SafeFile.h"
#include "source/json/JsonObjectReader.h"

namespace lumbrix {

class TJsonFormatDetector;

// Keeps the record readers (with their parsed first record or whole document) of the files
// used last, so that the node tree, the preview, the structure read and the conversion of a
// file parse it once. A reader is reused while the file's stamp (identity on disk, size,
// modification time to the nanosecond) is unchanged; the stamp is taken once per GetReader,
// that is once per open of a JSON reader, never per row.
//
// At most MaxFiles files are kept, and the memory their parsed documents hold stays within
// the budget: the oldest entries go first. A file whose reader alone exceeds the budget is
// not kept; it is held only until a reader for another file is asked for, so that repeated
// opens of that one file still parse it once.
//
// Readers are shared: a reader dropped from the cache lives on while a JSON reader still
// holds it, so an eviction never pulls a reader from under a running import.
// Main thread only.
class TJsonNodeCache {
 public:
  static constexpr std::size_t MaxFiles = 21;
  static constexpr std::size_t DefaultMemoryBudget = std::size_t(1) << 30;  // bytes

  // The detector makes the readers; it is not owned and must outlive the cache.
  explicit TJsonNodeCache(TJsonFormatDetector& detector) : FDetector(detector) {}
  TJsonNodeCache(const TJsonNodeCache&) = delete;
  TJsonNodeCache& operator=(const TJsonNodeCache&) = delete;

  // The file's record reader, created (which raises what its construction raises) when the
  // cache has none for the file's current stamp. File names compare exactly: the file
  // system tells a.json from A.json.
  std::shared_ptr<TJsonObjectReader> GetReader(const std::string& fileName);

  void SetMemoryBudget(std::size_t bytes);
  std::size_t MemoryBudget() const { return FMemoryBudget; }
  // Bytes held by the kept readers.
  std::size_t MemoryUsed() const { return FMemoryUsed; }
  std::size_t Count() const { return FEntries.size(); }
  bool Contains(const std::string& fileName) const;
  void Clear();

  // What a reader holds in memory, as the cache accounts for it.
  static std::size_t MemoryOf(const TJsonObjectReader& reader);

 private:
  struct TEntry {
    std::string FileName;
    TFileStamp Stamp;
    std::shared_ptr<TJsonObjectReader> Reader;
    std::size_t Memory = 0;
  };

  std::vector<TEntry>::iterator Find(const std::string& fileName);
  // The reader kept for this version of the file, or null.
  std::shared_ptr<TJsonObjectReader> Kept(const std::string& fileName, const TFileStamp& stamp);
  void RemoveOldest();
  void Evict(const std::string& keep);

  TJsonFormatDetector& FDetector;
  // In order of insertion; a reader replaced for a changed file keeps its place.
  std::vector<TEntry> FEntries;
  // The last reader that was too large to keep.
  TEntry FOversize;
  std::size_t FMemoryBudget = DefaultMemoryBudget;
  std::size_t FMemoryUsed = 0;
};

}  // namespace lumbrix

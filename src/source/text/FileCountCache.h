#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/SafeFile.h"

namespace lumbrix {

// One count per file (lines, records), each kept with the stamp of the file it was taken
// from: its identity on disk, its size and its modification time to the nanosecond, so that a
// file rewritten within the same second, or replaced by another, is counted again. The stamp is
// taken once per GetCount, that is once per file opened or scanned, never per row. Entries stay
// until Clear. Main thread only.
class TFileCountCache {
 public:
  using TCounter = std::function<std::int64_t(const std::string& fileName)>;

  explicit TFileCountCache(TCounter counter = {}) : FCounter(std::move(counter)) {}

  // The counter's result for the file as it is now; a file that cannot be stat'ed is counted
  // every time and not kept.
  std::int64_t GetCount(const std::string& fileName);
  // A count that depends on more than the file (the elements at a records path, say): kept
  // under the file and `key` with the file's stamp, and taken by `counter` when missing.
  std::int64_t GetCount(const std::string& fileName, const std::string& key,
                        const TCounter& counter);
  // The count kept under the file and key for the file as `stamp` says it is; none when
  // there is no such count.
  std::optional<std::int64_t> Find(const std::string& fileName, const std::string& key,
                                   const TFileStamp& stamp) const;
  // Keeps a count taken elsewhere (on another thread) of the file as `stamp` says it was.
  void Put(const std::string& fileName, const std::string& key, std::int64_t count,
           const TFileStamp& stamp);
  std::size_t Count() const { return FEntries.size(); }
  void Clear() { FEntries.clear(); }

 private:
  struct TEntry {
    std::int64_t Count = 0;
    TFileStamp Stamp;
  };

  static std::string EntryName(const std::string& fileName, const std::string& key);

  TCounter FCounter;
  // File names are compared exactly: the file system tells a.json from A.json.
  std::unordered_map<std::string, TEntry> FEntries;
};

}  // namespace lumbrix

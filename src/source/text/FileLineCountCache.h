#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace lumbrix {

// Counts of something per file, each kept with the stamp of the file it was taken from and
// taken again once the file changes. Entries are never removed. Main thread only.
class TFileCountCache {
 public:
  using TCounter = std::function<std::int64_t(const std::string& fileName)>;
  std::int64_t GetCount(const std::string& fileName, const TCounter& counter);
  void Clear() { FEntries.clear(); }

 private:
  struct TEntry {
    std::int64_t Count = 0;
    std::string Stamp;
  };
  // File names are compared exactly: the file system tells a.json from A.json.
  std::unordered_map<std::string, TEntry> FEntries;
};

// The line counts of TTxtFileLineCounter, kept for the life of the process so that the
// layout detection, the record readers and the file reader count a file once.
class TFileLineCountCache {
 public:
  static std::int64_t GetLineCount(const std::string& fileName);
};

}  // namespace lumbrix

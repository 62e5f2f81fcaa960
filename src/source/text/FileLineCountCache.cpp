#include "source/text/FileLineCountCache.h"

#include "source/text/TextFileUtils.h"
#include "source/text/TxtFileLineCounter.h"

namespace lumbrix {

std::int64_t TFileCountCache::GetCount(const std::string& fileName, const TCounter& counter) {
  std::string stamp = FileStamp(fileName);
  if (stamp.empty()) {
    return counter(fileName);
  }
  auto found = FEntries.find(fileName);
  if (found != FEntries.end() && found->second.Stamp == stamp) {
    return found->second.Count;
  }
  const std::int64_t count = counter(fileName);
  // The stamp is taken before counting: a file changed while it is counted gets counted
  // again next time.
  FEntries[fileName] = TEntry{count, std::move(stamp)};
  return count;
}

std::int64_t TFileLineCountCache::GetLineCount(const std::string& fileName) {
  static TFileCountCache cache;
  return cache.GetCount(
      fileName, [](const std::string& name) { return TTxtFileLineCounter::CountLines(name); });
}

}  // namespace lumbrix

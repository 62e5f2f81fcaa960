#include "source/text/FileCountCache.h"

namespace lumbrix {

std::int64_t TFileCountCache::GetCount(const std::string& fileName) {
  // The stamp is taken before counting: a file changed while it is counted gets counted
  // again next time.
  const TFileStamp stamp = GetFileStamp(fileName);
  if (!stamp.Exists) {
    return FCounter(fileName);
  }
  auto found = FEntries.find(fileName);
  if (found != FEntries.end() && found->second.Stamp == stamp) {
    return found->second.Count;
  }
  const std::int64_t count = FCounter(fileName);
  FEntries[fileName] = TEntry{count, stamp};
  return count;
}

}  // namespace lumbrix

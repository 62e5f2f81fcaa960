/*
 * Caches one count per file name and optional key, and an entry holds only while the file's stamp
 * matches. GetCount counts on a miss and stores the result. Find and Put split that into a lookup
 * and a store for counts taken elsewhere.
 */
#include "source/text/FileCountCache.h"

namespace lumbrix {

std::int64_t TFileCountCache::GetCount(const std::string& fileName) {
  return GetCount(fileName, std::string(), FCounter);
}

std::int64_t TFileCountCache::GetCount(const std::string& fileName, const std::string& key,
                                       const TCounter& counter) {
  // The stamp is taken before counting: a file changed while it is counted gets counted
  // again next time.
  const TFileStamp stamp = GetFileStamp(fileName);
  if (!stamp.Exists) {
    return counter(fileName);
  }
  const std::string entry = EntryName(fileName, key);
  auto found = FEntries.find(entry);
  if (found != FEntries.end() && found->second.Stamp == stamp) {
    return found->second.Count;
  }
  const std::int64_t count = counter(fileName);
  FEntries[entry] = TEntry{count, stamp};
  return count;
}

std::string TFileCountCache::EntryName(const std::string& fileName, const std::string& key) {
  // A NUL byte parts name from key. An empty key gives the bare name, which the one-argument
  // GetCount uses.
  std::string entry = fileName;
  if (!key.empty()) {
    entry += '\0';
    entry += key;
  }
  return entry;
}

std::optional<std::int64_t> TFileCountCache::Find(const std::string& fileName,
                                                  const std::string& key,
                                                  const TFileStamp& stamp) const {
  const auto found = FEntries.find(EntryName(fileName, key));
  // A stamp of a missing file never matches, as in GetCount, which keeps no entry for such a file.
  if (!stamp.Exists || found == FEntries.end() || !(found->second.Stamp == stamp)) {
    return std::nullopt;
  }
  return found->second.Count;
}

void TFileCountCache::Put(const std::string& fileName, const std::string& key, std::int64_t count,
                          const TFileStamp& stamp) {
  if (stamp.Exists) {
    FEntries[EntryName(fileName, key)] = TEntry{count, stamp};
  }
}

}  // namespace lumbrix

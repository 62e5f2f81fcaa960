/*
 * Keeps recently used JSON record readers by exact file name and on-disk stamp, within a file
 * count and a memory budget. GetReader serves a kept reader through Kept. Otherwise it drops the
 * outdated entry and the held oversize reader, has the detector build a new one, and then either
 * holds it alone as the oversize reader or inserts it and evicts the oldest entries. FMemoryUsed
 * is adjusted on every insert and removal, so it stays the sum of the kept entries' Memory.
 */
#include "source/json/JsonNodeCache.h"

#include <algorithm>

#include "source/json/JsonFormatDetector.h"

namespace lumbrix {

std::size_t TJsonNodeCache::MemoryOf(const TJsonObjectReader& reader) {
  // The block reader's buffers are small and fixed; the document and the record text are
  // what grows with the file.
  return sizeof(reader) + reader.Document().MemoryUsed() + reader.RecordText().capacity();
}

std::vector<TJsonNodeCache::TEntry>::iterator TJsonNodeCache::Find(const std::string& fileName) {
  return std::find_if(FEntries.begin(), FEntries.end(),
                      [&fileName](const TEntry& entry) { return entry.FileName == fileName; });
}

bool TJsonNodeCache::Contains(const std::string& fileName) const {
  return std::any_of(FEntries.begin(), FEntries.end(),
                     [&fileName](const TEntry& entry) { return entry.FileName == fileName; });
}

std::shared_ptr<TJsonObjectReader> TJsonNodeCache::Kept(const std::string& fileName,
                                                        const TFileStamp& stamp) {
  // A missing file is never served from the cache.
  if (!stamp.Exists) {
    return nullptr;
  }
  auto found = Find(fileName);
  if (found != FEntries.end() && found->Stamp == stamp) {
    return found->Reader;
  }
  if (FOversize.Reader && FOversize.FileName == fileName && FOversize.Stamp == stamp) {
    return FOversize.Reader;
  }
  return nullptr;
}

std::shared_ptr<TJsonObjectReader> TJsonNodeCache::GetReader(const std::string& fileName) {
  const TFileStamp stamp = GetFileStamp(fileName);
  if (auto kept = Kept(fileName, stamp)) {
    return kept;
  }
  auto found = Find(fileName);
  // Whatever is dropped goes before the new file is parsed, so that two large documents are
  // never held by the cache at once. A changed file's new reader takes the old one's place.
  FOversize = TEntry();
  std::size_t position = FEntries.size();
  const bool replacing = found != FEntries.end();
  if (replacing) {
    // A changed file's new reader goes back to this index; a new file's reader goes to the end.
    position = static_cast<std::size_t>(found - FEntries.begin());
    FMemoryUsed -= found->Memory;
    FEntries.erase(found);
  }
  std::shared_ptr<TJsonObjectReader> reader = FDetector.CreateObjectReader(fileName);
  const std::size_t memory = MemoryOf(*reader);
  if (memory > FMemoryBudget) {
    FOversize = TEntry{fileName, stamp, reader, memory};
    return reader;
  }
  if (!replacing && FEntries.size() >= MaxFiles) {
    RemoveOldest();
  }
  // RemoveOldest may have shortened the list: with 21 entries, position 21 becomes 20, the new
  // end.
  position = std::min(position, FEntries.size());
  FEntries.insert(FEntries.begin() + static_cast<std::ptrdiff_t>(position),
                  TEntry{fileName, stamp, reader, memory});
  FMemoryUsed += memory;
  Evict(fileName);
  return reader;
}

void TJsonNodeCache::RemoveOldest() {
  FMemoryUsed -= FEntries.front().Memory;
  FEntries.erase(FEntries.begin());
}

// Starting from the oldest entry, removes every entry other than keep until the memory fits or the
// list ends.
void TJsonNodeCache::Evict(const std::string& keep) {
  for (auto it = FEntries.begin(); FMemoryUsed > FMemoryBudget && it != FEntries.end();) {
    if (it->FileName == keep) {
      ++it;
      continue;
    }
    FMemoryUsed -= it->Memory;
    it = FEntries.erase(it);
  }
}

void TJsonNodeCache::SetMemoryBudget(std::size_t bytes) {
  FMemoryBudget = bytes;
  if (!FEntries.empty()) {
    // The last entry stays even if it alone exceeds the new budget.
    Evict(FEntries.back().FileName);
  }
}

void TJsonNodeCache::Clear() {
  FEntries.clear();
  FOversize = TEntry();
  FMemoryUsed = 0;
}

}  // namespace lumbrix

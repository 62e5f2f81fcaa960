/*
 * Builds the single process-wide set of source caches, binding each count cache to the function
 * that counts a file, and empties them all on Reset.
 */
#include "source/SourceCaches.h"

#include "source/json/MultipleLineJsonObjectReader.h"
#include "source/json/OneLineJsonObjectReader.h"
#include "source/text/ByteSource.h"
#include "source/text/TxtFileLineCounter.h"

namespace lumbrix {

TSourceCaches& TSourceCaches::Process() {
  static TSourceCaches caches;
  return caches;
}

TSourceCaches::TSourceCaches()
    : FJsonNodes(FFormatDetector),
      FLineCounts([](const std::string& name) { return TTxtFileLineCounter::CountLines(name); }),
      FOneLineRecordCounts(TOneLineJsonObjectReader::ScanRecordCount),
      FMultiLineRecordCounts(TMultipleLineJsonObjectReader::ScanRecordCount) {}

std::shared_ptr<TJsonObjectReader> TSourceCaches::StandardInputReader() {
  if (!FStandardInput) {
    FStandardInput = std::make_shared<TOneLineJsonObjectReader>(std::string(kStandardInputName));
  }
  return FStandardInput;
}

void TSourceCaches::Reset() {
  FJsonNodes.Clear();
  // Clear leaves a changed budget as it was; setting the default back lets the next application
  // start fresh.
  FJsonNodes.SetMemoryBudget(TJsonNodeCache::DefaultMemoryBudget);
  FLineCounts.Clear();
  FOneLineRecordCounts.Clear();
  FMultiLineRecordCounts.Clear();
  FStreamedElementCounts.Clear();
  // Dropping the pointer lets the next StandardInputReader call make a new reader, while holders
  // of the old one keep it alive.
  FStandardInput.reset();
  FFormatDetector.Reset();
}

std::size_t TSourceCaches::EntryCount() const {
  return FJsonNodes.Count() + FLineCounts.Count() + FOneLineRecordCounts.Count() +
         FMultiLineRecordCounts.Count() + FStreamedElementCounts.Count();
}

}  // namespace lumbrix

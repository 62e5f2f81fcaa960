#pragma once

#include <cstddef>

#include "source/json/JsonFormatDetector.h"
#include "source/json/JsonNodeCache.h"
#include "source/text/FileCountCache.h"

namespace lumbrix {

// Everything the source side remembers about files between one open and the next: the
// parsed JSON record readers, the line counts and the record counts of the two multi-record
// JSON layouts, and the layout detector that makes the readers. Every entry is kept with
// the stamp of the file it was read from (identity on disk, size, modification time to the
// nanosecond), so an edited file is read afresh at its next open or scan.
//
// Lifetime: one object per process, made on first use by Process() and destroyed at process
// exit. The readers of the source side reach it through Process() when they open or scan a
// file; nothing else holds a reference across calls. The application's teardown
// (TApp::FreeApp) calls Reset, so that the next application object in the same process
// starts with nothing remembered. Readers already handed out stay valid after a Reset: they
// are shared, and the JSON readers holding them keep them alive.
//
// Main thread only: every reader that consults it runs there, and nothing here locks.
class TSourceCaches {
 public:
  static TSourceCaches& Process();

  TSourceCaches(const TSourceCaches&) = delete;
  TSourceCaches& operator=(const TSourceCaches&) = delete;

  TJsonFormatDetector& FormatDetector() { return FFormatDetector; }
  TJsonNodeCache& JsonNodes() { return FJsonNodes; }
  // Lines per file, as TTxtFileLineCounter counts them.
  TFileCountCache& LineCounts() { return FLineCounts; }
  // Records per file, as TOneLineJsonObjectReader and TMultipleLineJsonObjectReader cut them.
  TFileCountCache& OneLineRecordCounts() { return FOneLineRecordCounts; }
  TFileCountCache& MultiLineRecordCounts() { return FMultiLineRecordCounts; }
  // Elements of the array at a records path of a whole document read as a stream.
  TFileCountCache& StreamedElementCounts() { return FStreamedElementCounts; }

  // The record reader of standard input, made at its first use and kept, since standard input
  // can be read only once.
  std::shared_ptr<TJsonObjectReader> StandardInputReader();

  // Forgets every entry and restores the node cache's memory budget.
  void Reset();
  // Files remembered by all the caches together.
  std::size_t EntryCount() const;

 private:
  TSourceCaches();

  // Declared before the node cache, which uses it.
  TJsonFormatDetector FFormatDetector;
  TJsonNodeCache FJsonNodes;
  TFileCountCache FLineCounts;
  TFileCountCache FOneLineRecordCounts;
  TFileCountCache FMultiLineRecordCounts;
  TFileCountCache FStreamedElementCounts;
  std::shared_ptr<TJsonObjectReader> FStandardInput;
};

}  // namespace lumbrix

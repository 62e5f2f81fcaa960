#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "source/json/JsonObjectReader.h"
#include "source/text/BlockTextReader.h"

namespace lumbrix {

// Tells the three layouts of a JSON source file apart by its first lines: one record per
// line, pretty-printed records one after another, or one whole document. Only the head of
// the file is read, however large the file or its first line. Nothing is remembered per file:
// the record readers it makes are kept by TJsonNodeCache. One detector serves the process,
// owned by TSourceCaches, so that its read buffer is set up once. Main thread only.
class TJsonFormatDetector {
 public:
  // Bytes from the start of the file beyond which the detector never reads.
  static constexpr std::int64_t HeadBytes = 16 * 1024 * 1024;

  bool IsOneLineFormat(const std::string& fileName);
  bool IsMultiLineFormat(const std::string& fileName);
  bool StartsWithBracket(const std::string& fileName);
  // The record reader for the file's layout; raises what the reader's construction raises.
  std::unique_ptr<TJsonObjectReader> CreateObjectReader(const std::string& fileName);
  // "[]" for a file of many records or a top-level array, "{}" otherwise.
  std::string GetRootMarker(const std::string& fileName);

  // Bytes the last test took from its file.
  std::int64_t LastBytesRead() const { return FLastBytesRead; }
  // Back to the state of a new detector.
  void Reset();

 private:
  void OpenHead(const std::string& fileName);
  void CloseHead();

  TBlockTextReader FReader;
  std::int64_t FLastBytesRead = 0;
};

}  // namespace lumbrix

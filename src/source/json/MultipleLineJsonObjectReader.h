#pragma once

#include "source/json/JsonObjectReader.h"
#include "source/text/BlockTextReader.h"

namespace lumbrix {

// Pretty-printed records one after another: a record opens with a line that is exactly "{"
// and closes with a line that is exactly "}" or "}," followed (past blank and comment lines)
// by the next "{" line or the end of the file. The record text is its lines with trailing
// whitespace removed, each followed by CR LF.
class TMultipleLineJsonObjectReader : public TJsonObjectReader {
 public:
  // Reads and parses the first record; raises the parser's error when it does not parse.
  explicit TMultipleLineJsonObjectReader(std::string fileName);

  std::int64_t CountRecords() override;
  std::int64_t GetLineNo() const override { return FReader.LineNo(); }
  bool IsMultiRecord() const override { return true; }
  void Reset() override;
  void ReadNext() override;

  // Number of lines of the record read last.
  std::int64_t RecordLines() const { return FRecordLines; }
  // Counts the records of a file by the rules of ReadNext, without keeping any text.
  static std::int64_t ScanRecordCount(const std::string& fileName);

 private:
  std::int64_t FRecordLines = 0;
  // The "{" line that opens the next record has been read already, on this line.
  std::int64_t FPendingLineNo = 0;
  TBlockTextReader FReader;
};

}  // namespace lumbrix

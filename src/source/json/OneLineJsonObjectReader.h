#pragma once

#include "source/json/JsonObjectReader.h"
#include "source/text/BlockTextReader.h"

namespace lumbrix {

// One JSON record per line. Comment lines before the first record and blank lines anywhere
// are not records; every other line is one, whether or not it parses.
//
// Standard input ("-") is read the same way, once: its record count is UnknownRecordCount
// until the end of the stream is reached, and then the number of records read.
class TOneLineJsonObjectReader : public TJsonObjectReader {
 public:
  // Large enough for any stream, small enough that a row window's arithmetic stays exact.
  static constexpr std::int64_t UnknownRecordCount = std::int64_t(1) << 60;

  // Reads and parses the first record; raises the parser's error when it does not parse.
  explicit TOneLineJsonObjectReader(std::string fileName);

  std::int64_t CountRecords() override;
  std::int64_t GetLineNo() const override { return FReader.LineNo(); }
  bool IsMultiRecord() const override { return true; }
  void Reset() override;
  void ReadNext() override;

  // Counts the records of a file by the rules of ReadNext, without keeping any text.
  static std::int64_t ScanRecordCount(const std::string& fileName);

 private:
  TBlockTextReader FReader;
};

}  // namespace lumbrix

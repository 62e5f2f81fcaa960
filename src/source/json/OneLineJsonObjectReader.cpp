#include "source/json/OneLineJsonObjectReader.h"

#include "base/StrUtils.h"
#include "source/SourceCaches.h"
#include "source/text/ByteSource.h"

namespace lumbrix {

namespace {

enum class TLineRole { Blank, Comment, Record };

// The one rule both reading and counting follow. A comment line is skipped wherever it
// stands: between records it is no record, and read as one it would become an empty row.
TLineRole RoleOfLine(std::string_view trimmed) {
  if (trimmed.empty()) {
    return TLineRole::Blank;
  }
  if (IsCommentLine(trimmed)) {
    return TLineRole::Comment;
  }
  return TLineRole::Record;
}

}  // namespace

TOneLineJsonObjectReader::TOneLineJsonObjectReader(std::string fileName)
    : TJsonObjectReader(std::move(fileName)) {
  FReader.Open(FFileName);
  CountRecords();
  ReadNext();
  ParseFirstRecord();
}

std::int64_t TOneLineJsonObjectReader::ScanRecordCount(const std::string& fileName) {
  TBlockTextReader reader;
  reader.Open(fileName);
  std::int64_t count = 0;
  std::string_view line;
  try {
    while (reader.NextLineView(line)) {
      count += RoleOfLine(TrimView(line)) == TLineRole::Record;
    }
  } catch (const ESourceStreamError&) {
    // A compressed stream that fails: the rows go on to the fault, which reading reports.
    return count + 1;
  }
  return count;
}

std::int64_t TOneLineJsonObjectReader::CountRecords() {
  if (IsStandardInput(FFileName)) {
    // Known only at the end of the stream (ReadNext).
    FRecordCount = UnknownRecordCount;
    return FRecordCount;
  }
  FRecordCount = TSourceCaches::Process().OneLineRecordCounts().GetCount(FFileName);
  return FRecordCount;
}

void TOneLineJsonObjectReader::Reset() {
  TJsonObjectReader::Reset();
  FReader.Reset();
}

void TOneLineJsonObjectReader::ReadNext() {
  FRecordText.clear();
  FRecordLineNo = 0;
  std::string_view line;
  while (FReader.NextLineView(line)) {
    const std::string_view trimmed = TrimView(line);
    if (RoleOfLine(trimmed) == TLineRole::Record) {
      FReader.AppendLineText(FRecordText, trimmed);
      FRecordLineNo = FReader.LineNo();
      ++FReadCount;
      return;
    }
  }
  if (FRecordCount == UnknownRecordCount) {
    FRecordCount = FReadCount;  // the end of standard input
  } else if (FReadCount < FRecordCount) {
    RaiseEndedEarly();
  }
  ++FReadCount;
}

}  // namespace lumbrix

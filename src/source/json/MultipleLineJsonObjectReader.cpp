#include "source/json/MultipleLineJsonObjectReader.h"

#include "base/StrUtils.h"
#include "source/SourceCaches.h"
#include "source/text/ByteSource.h"

namespace lumbrix {

namespace {

bool IsClosingLine(std::string_view line) {
  return line == "}" || line == "},";
}

bool IsBlankOrComment(std::string_view line) {
  return line.empty() || IsCommentLine(line);
}

// Cuts the next record from `reader`, handing each of its lines (trailing whitespace
// removed) to `take`. Reading and counting share this, so they always agree. Returns the
// number of lines of the record; 0 when the file has no more records.
//
// A closing line followed by an opening one ends the record unless the record is still open
// two levels deep or more: there the "{" is the next element of an array inside the record,
// as in a pretty-printer's output without indentation. A record that does not close (depth
// 1) is cut there all the same, so that it stays one bad row of its own.
template <typename TTake>
std::int64_t CutNextRecord(TBlockTextReader& reader, std::int64_t& pendingLineNo,
                           std::int64_t& recordLineNo, TTake&& take) {
  std::int64_t lines = 0;
  int depth = 0;
  if (pendingLineNo > 0) {
    take(std::string_view("{"));
    recordLineNo = pendingLineNo;
    pendingLineNo = 0;
    lines = 1;
    depth = 1;
  }
  std::string_view line;
  while (reader.NextLineView(line)) {
    line = TrimRightView(line);
    if (lines == 0) {
      // Before the first record: comment and blank lines are no part of it.
      if (IsBlankOrComment(line)) {
        continue;
      }
      recordLineNo = reader.LineNo();
    }
    take(line);
    ++lines;
    depth = JsonLineNesting(line, depth).Depth;
    if (!IsClosingLine(line)) {
      continue;
    }
    bool more;
    while ((more = reader.NextLineView(line)) && IsBlankOrComment(line = TrimRightView(line))) {
    }
    if (!more) {
      break;
    }
    if (line == "{" && depth < 2) {
      pendingLineNo = reader.LineNo();
      break;
    }
    // A closing line inside the record: the line after it belongs to the record too.
    take(line);
    ++lines;
    depth = JsonLineNesting(line, depth).Depth;
  }
  return lines;
}

}  // namespace

TMultipleLineJsonObjectReader::TMultipleLineJsonObjectReader(std::string fileName)
    : TJsonObjectReader(std::move(fileName)) {
  FReader.Open(FFileName);
  CountRecords();
  ReadNext();
  ParseFirstRecord();
}

std::int64_t TMultipleLineJsonObjectReader::ScanRecordCount(const std::string& fileName) {
  TBlockTextReader reader;
  reader.Open(fileName);
  std::int64_t pending = 0, recordLine = 0, count = 0;
  try {
    while (CutNextRecord(reader, pending, recordLine, [](std::string_view) {}) > 0) {
      ++count;
    }
  } catch (const ESourceStreamError&) {
    // A compressed stream that fails: the rows go on to the fault, which reading reports.
    return count + 1;
  }
  return count;
}

std::int64_t TMultipleLineJsonObjectReader::CountRecords() {
  FRecordCount = TSourceCaches::Process().MultiLineRecordCounts().GetCount(FFileName);
  return FRecordCount;
}

void TMultipleLineJsonObjectReader::Reset() {
  TJsonObjectReader::Reset();
  FReader.Reset();
  FPendingLineNo = 0;
  FRecordLines = 0;
}

void TMultipleLineJsonObjectReader::ReadNext() {
  FRecordText.clear();
  FRecordLineNo = 0;
  FRecordLines =
      CutNextRecord(FReader, FPendingLineNo, FRecordLineNo, [this](std::string_view line) {
        FRecordText += line;
        FRecordText += "\r\n";
      });
  if (FRecordLines == 0 && FReadCount < FRecordCount) {
    RaiseEndedEarly();
  }
  // Line breaks are ASCII, so repairing the record at once equals repairing line by line.
  FReader.MakeValidText(FRecordText);
  ++FReadCount;
}

}  // namespace lumbrix

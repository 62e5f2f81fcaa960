/*
 * Shared parts of the JSON record readers: line helpers that subclasses use to spot comment lines
 * and follow brace depth across lines, record positioning built on ReadNext, and the error raised
 * when records run out early.
 */
#include "source/json/JsonObjectReader.h"

#include "source/text/ByteSource.h"

namespace lumbrix {

bool IsCommentLine(std::string_view line) {
  return line.starts_with("#") || line.starts_with("//") ||
         (line.starts_with("/*") && line.ends_with("*/"));
}

TJsonLineNesting JsonLineNesting(std::string_view line, int depth) {
  TJsonLineNesting nesting{depth};
  bool inString = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inString) {
      // A backslash skips the escaped character, so \" does not end the string.
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      ++nesting.Depth;
    } else if (c == '}' || c == ']') {
      if (--nesting.Depth < 0) {
        nesting.WentNegative = true;
      } else if (nesting.Depth == 0 && nesting.FirstClose == std::string_view::npos) {
        nesting.FirstClose = i;
      }
    }
  }
  return nesting;
}

TJsonObjectReader::TJsonObjectReader(std::string fileName)
    : FFileName(std::move(fileName)), FDocument(std::make_unique<TJsonDocument>()) {}

TJsonObjectReader::~TJsonObjectReader() = default;

// Clears record positioning only; the parsed first record and the column cache are kept.
void TJsonObjectReader::Reset() {
  FReadCount = 0;
  FRecordText.clear();
  FRecordLineNo = 0;
}

void TJsonObjectReader::GotoRecord(std::int64_t index) {
  // Moving forward (or staying) needs no rewind; the result is the same as from the start.
  if (FReadCount == 0 || index + 1 < FReadCount) {
    Reset();
  }
  while (FReadCount < index + 1) {
    ReadNext();
  }
}

void TJsonObjectReader::RaiseEndedEarly() const {
  throw ESourceStreamError("The file \"" + FFileName + "\" ends after " +
                           std::to_string(FReadCount) + " of the " + std::to_string(FRecordCount) +
                           " records counted when it was opened: it was changed while read.");
}

void TJsonObjectReader::ParseFirstRecord() {
  FDocument->ParseText(std::string_view(FRecordText));
}

}  // namespace lumbrix

#include "source/json/JsonFormatDetector.h"

#include <exception>
#include <functional>

#include "base/StrUtils.h"
#include "source/json/MultipleLineJsonObjectReader.h"
#include "source/json/OneLineJsonObjectReader.h"
#include "source/json/WholeJsonObjectReader.h"
#include "source/text/TextFileUtils.h"

namespace lumbrix {

namespace {

// Lines the one-line test accepts before it is sure, and lines the multi-line test
// examines before it gives up.
constexpr int kOneLineSample = 5;
constexpr int kMultiLineSample = 100;

bool IsClosingLine(std::string_view line) {
  return line == "}" || line == "},";
}

// Closes the detector's file on every way out of a test.
struct THeadCloser {
  std::function<void()> Close;
  ~THeadCloser() { Close(); }
};

}  // namespace

void TJsonFormatDetector::Reset() {
  FReader.Close();
  FLastBytesRead = 0;
}

void TJsonFormatDetector::OpenHead(const std::string& fileName) {
  FReader.Open(fileName);
  FReader.SetReadLimit(HeadBytes);
}

void TJsonFormatDetector::CloseHead() {
  FLastBytesRead = FReader.BytesRead();
  FReader.Close();
}

bool TJsonFormatDetector::IsOneLineFormat(const std::string& fileName) {
  OpenHead(fileName);
  THeadCloser closer{[this] { CloseHead(); }};
  int accepted = 0;
  std::string_view line;
  while (accepted < kOneLineSample && FReader.NextLineView(line)) {
    if (FReader.CurrentLineCut()) {
      // The head ends inside this line: judge by the complete lines before it.
      return accepted >= 2;
    }
    line = TrimView(line);
    // Blank lines are not records, wherever they stand.
    if (line.empty() || IsCommentLine(line)) {
      continue;
    }
    if (!line.starts_with("{") || !(line.ends_with("}") || line.ends_with("},"))) {
      return false;
    }
    ++accepted;
  }
  // A single object on a single line is a whole document.
  return accepted != 1;
}

bool TJsonFormatDetector::IsMultiLineFormat(const std::string& fileName) {
  OpenHead(fileName);
  THeadCloser closer{[this] { CloseHead(); }};
  int examined = 0;
  std::string_view line;
  while (examined < kMultiLineSample && FReader.NextLineView(line) && !FReader.CurrentLineCut()) {
    line = TrimRightView(line);
    if (IsCommentLine(line)) {
      continue;
    }
    ++examined;
    if (examined == 1) {
      if (line != "{") {
        return false;
      }
      continue;
    }
    if (!IsClosingLine(line)) {
      continue;
    }
    bool more;
    while ((more = FReader.NextLineView(line)) && !FReader.CurrentLineCut()) {
      line = TrimRightView(line);
      if (!line.empty() && !IsCommentLine(line)) {
        break;
      }
    }
    if (!more || FReader.CurrentLineCut()) {
      return false;
    }
    if (line == "{") {
      return true;
    }
  }
  return false;
}

bool TJsonFormatDetector::StartsWithBracket(const std::string& fileName) {
  OpenHead(fileName);
  THeadCloser closer{[this] { CloseHead(); }};
  std::string_view line;
  return FReader.NextLineView(line) && TrimView(line).starts_with("[");
}

std::unique_ptr<TJsonObjectReader> TJsonFormatDetector::CreateObjectReader(
    const std::string& fileName) {
  if (IsOneLineFormat(fileName)) {
    return std::make_unique<TOneLineJsonObjectReader>(fileName);
  }
  if (IsMultiLineFormat(fileName)) {
    // Pretty-printed without indentation, a nested object's closing line looks like a
    // record's, and the lines cannot be cut into records. When the first record does not
    // parse, the file is read as one whole document if it is one; otherwise the record's
    // own error stands.
    try {
      return std::make_unique<TMultipleLineJsonObjectReader>(fileName);
    } catch (const std::exception&) {
      const std::exception_ptr recordError = std::current_exception();
      try {
        return std::make_unique<TWholeJsonObjectReader>(fileName);
      } catch (const std::exception&) {
        std::rethrow_exception(recordError);
      }
    }
  }
  return std::make_unique<TWholeJsonObjectReader>(fileName);
}

std::string TJsonFormatDetector::GetRootMarker(const std::string& fileName) {
  if (FileSize(fileName) > 0 &&
      (StartsWithBracket(fileName) || IsOneLineFormat(fileName) || IsMultiLineFormat(fileName))) {
    return "[]";
  }
  return "{}";
}

}  // namespace lumbrix

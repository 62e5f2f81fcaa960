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

// Moves `depth` over the line; false when the line closes more than was open.
bool FollowNesting(std::string_view line, int& depth) {
  const TJsonLineNesting nesting = JsonLineNesting(line, depth);
  depth = nesting.Depth;
  return !nesting.WentNegative;
}

// A trimmed line that starts and ends as a record does ("{" ... "}" or "},").
bool LooksLikeObjectLine(std::string_view line) {
  return line.starts_with("{") && (line.ends_with("}") || line.ends_with("},"));
}

// A trimmed line that holds one whole object and nothing after it but a comma. Braces that
// only look right at the ends are not enough: `{"meta":{"v":1},"data":[{"a":1},` opens a
// document whose records run on over the next lines. Only the first line needs this: a
// document starts there, and after a whole object on it the file cannot be one document.
bool IsObjectLine(std::string_view line) {
  if (!LooksLikeObjectLine(line)) {
    return false;
  }
  if (line.ends_with(",")) {
    line.remove_suffix(1);
  }
  const TJsonLineNesting nesting = JsonLineNesting(line, 0);
  return !nesting.WentNegative && nesting.Depth == 0 && nesting.FirstClose == line.size() - 1;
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
      // The head ends inside this line: judge by the complete lines before it. One whole
      // object followed by another opening cannot be one document, so one such line is
      // enough when the cut line opens an object too (a record longer than the head).
      return accepted >= 2 || (accepted == 1 && TrimView(line).starts_with("{"));
    }
    line = TrimView(line);
    // Blank lines are not records, wherever they stand.
    if (line.empty() || IsCommentLine(line)) {
      continue;
    }
    // Later lines are judged by their ends only, so that a broken record among them stays
    // a row error of its own instead of turning the file into one document.
    if (accepted == 0 ? !IsObjectLine(line) : !LooksLikeObjectLine(line)) {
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
  int depth = 0;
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
      depth = 1;
      continue;
    }
    if (!FollowNesting(line, depth)) {
      return false;
    }
    // Without indentation a nested object's closing line looks like a record's: only the
    // line that closes the record's own brace ends it.
    if (!IsClosingLine(line) || depth != 0) {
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
    if (!FollowNesting(line, depth)) {
      return false;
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

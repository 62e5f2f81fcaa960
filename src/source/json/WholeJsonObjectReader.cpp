#include "source/json/WholeJsonObjectReader.h"

#include <exception>

#include "base/Errors.h"
#include "base/Log.h"
#include "base/StrUtils.h"
#include "source/json/JsonErrors.h"
#include "source/text/TextFileUtils.h"

namespace lumbrix {

namespace {

constexpr std::string_view kNotValidJson = "maybe not a valid JSON file";

}  // namespace

TWholeJsonObjectReader::TWholeJsonObjectReader(std::string fileName)
    : TJsonObjectReader(std::move(fileName)) {
  try {
    ParseWholeFile();
  } catch (const std::exception& first) {
    const std::string firstMessage = first.what();
    if (firstMessage.find(kNotValidJson) != std::string::npos) {
      throw;
    }
    TLog::GetLogger("Global").Debug("ParseFile Exception: " + firstMessage);
    const std::exception_ptr firstError = std::current_exception();
    try {
      FDocument->ParseText(CleanJsonText(FFileName));
    } catch (const std::exception&) {
      RaiseUncleanedError(firstError);
    }
  }
  RefuseSeveralDocuments();
  CountRecords();
}

void TWholeJsonObjectReader::RaiseUncleanedError(const std::exception_ptr& error) const {
  // The cleaned text is not what the user has: its positions and characters would point at
  // nothing in the file. The file's own error is told, with the file's name.
  try {
    std::rethrow_exception(error);
  } catch (const EdwsJSONParseError& e) {
    throw EdwsJSONParseError("File \"" + FFileName + "\": " + e.what(), e.Message(), e.Line(),
                             e.Column(), e.Offset());
  }
}

void TWholeJsonObjectReader::RefuseSeveralDocuments() const {
  // Only another value means lost records; stray wrapping such as ");" after a callback
  // wrapper stays harmless, as the parser has always treated it.
  const std::size_t trailing = FDocument->TrailingContentOffset();
  if (trailing == std::string::npos ||
      std::string_view("{[\"-0123456789").find(FDocument->TextAt(trailing)) ==
          std::string_view::npos)
    return;
  throw ELumbrixError("File \"" + FFileName +
                      "\" holds more JSON after its first document, from line " +
                      std::to_string(FDocument->LineOfOffset(trailing)) +
                      "; it would be lost. Write one record per line or one document per file.");
}

void TWholeJsonObjectReader::ParseWholeFile() {
  FDocument->ParseFromFile(FFileName);
  // A document that ends on its first line feed without a closing brace was most likely cut
  // off, or is not JSON at all.
  // Only an object is expected to end with "}": a valid array spread over two lines must not
  // be refused.
  if (FDocument->ParseLines() == 1 && FDocument->Root().Kind() == jvkObject &&
      !TrimView(LoadFileText(FFileName)).ends_with("}")) {
    throw ELumbrixError("File \"" + FFileName + "\" " + std::string(kNotValidJson) + ".");
  }
}

std::int64_t TWholeJsonObjectReader::CountRecords() {
  FRecordCount = 1;
  return FRecordCount;
}

std::string CleanJsonText(const std::string& fileName) {
  std::string text = Trim(LoadFileText(fileName));
  if (text.empty()) {
    return text;
  }
  if (text.front() != '{' && text.starts_with("data(")) {
    return std::string(RemoveTrailingChar(TextAfter(text, "data("), ')'));
  }
  if (text.front() == '#') {
    while (text.starts_with("#")) {
      text = Trim(TextAfter(text, "\n"));
    }
    return text;
  }
  if (text.front() != '{' && text.front() != '[') {
    return "{" + std::string(TextAfter(text, "{"));
  }
  if (text.front() == '[') {
    return text;
  }
  const std::string_view rest = TrimView(std::string_view(text).substr(1));
  if (rest.starts_with("[")) {
    return std::string(RemoveTrailingChar(rest, '}'));
  }
  return text;
}

}  // namespace lumbrix

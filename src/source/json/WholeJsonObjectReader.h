#pragma once

#include <exception>

#include "source/json/JsonObjectReader.h"

namespace lumbrix {

// One JSON document per file: a single record, parsed whole.
class TWholeJsonObjectReader : public TJsonObjectReader {
 public:
  // Parses the file; when that fails, parses it again cleaned by CleanJsonText. Raises the
  // "maybe not a valid JSON file" error, or when the cleaned text fails too the parser's
  // error on the file as it is, preceded by "File \"<name>\": ".
  explicit TWholeJsonObjectReader(std::string fileName);

  std::int64_t CountRecords() override;
  std::int64_t GetLineNo() const override { return 1; }
  void ReadNext() override { ++FReadCount; }

 private:
  void ParseWholeFile();
  // Raises the error of the file's own parse; a syntax error gets the file's name in front.
  [[noreturn]] void RaiseUncleanedError(const std::exception_ptr& error) const;
  // Raises when another JSON value follows the document: the parser would ignore it.
  void RefuseSeveralDocuments() const;
};

// The file's text with common wrappings removed: a callback wrapper "data(...)", leading
// "#" comment lines, anything before the first "{", or braces around a top-level array.
std::string CleanJsonText(const std::string& fileName);

}  // namespace lumbrix

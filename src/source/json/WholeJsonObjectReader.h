#pragma once

#include "source/json/JsonObjectReader.h"

namespace lumbrix {

// One JSON document per file: a single record, parsed whole.
class TWholeJsonObjectReader : public TJsonObjectReader {
 public:
  // Parses the file; when that fails, parses it again cleaned by CleanJsonText. Raises the
  // "maybe not a valid JSON file" error or the parser's error when the document is unusable.
  explicit TWholeJsonObjectReader(std::string fileName);

  std::int64_t CountRecords() override;
  std::int64_t GetLineNo() const override { return 1; }
  void ReadNext() override { ++FReadCount; }

 private:
  void ParseWholeFile();
  // Raises when another JSON value follows the document: the parser would ignore it.
  void RefuseSeveralDocuments() const;
};

// The file's text with common wrappings removed: a callback wrapper "data(...)", leading
// "#" comment lines, anything before the first "{", or braces around a top-level array.
std::string CleanJsonText(const std::string& fileName);

}  // namespace lumbrix

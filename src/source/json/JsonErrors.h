#pragma once

#include <cstdint>
#include <string>

#include "base/Errors.h"

namespace lumbrix {

// A syntax error in JSON text. what() is the full text the user sees: the message, then
// ", at ", then the position ("line 1, col 8" or "line 3, col 5 (offset 40)"). Line, column
// and offset count characters, not bytes.
class EdwsJSONParseError : public ELumbrixError {
 public:
  EdwsJSONParseError(const std::string& fullText, std::string message, std::int64_t line,
                     std::int64_t column, std::int64_t offset)
      : ELumbrixError(fullText),
        FMessage(std::move(message)),
        FLine(line),
        FColumn(column),
        FOffset(offset) {}

  // The message without the position.
  const std::string& Message() const { return FMessage; }
  std::int64_t Line() const { return FLine; }
  std::int64_t Column() const { return FColumn; }
  std::int64_t Offset() const { return FOffset; }

 private:
  std::string FMessage;
  std::int64_t FLine;
  std::int64_t FColumn;
  std::int64_t FOffset;
};

// Misuse of a JSON value (asking a value for something its kind cannot give).
class EdwsJSONException : public ELumbrixError {
 public:
  using ELumbrixError::ELumbrixError;
};

// Misuse of the JSON writer.
class EdwsJSONWriterError : public ELumbrixError {
 public:
  using ELumbrixError::ELumbrixError;
};

}  // namespace lumbrix

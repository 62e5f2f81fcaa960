#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "source/json/JsonDocument.h"

namespace lumbrix {

// One-shot parses into a new document the caller owns. A document that holds no value
// (empty text, only whitespace and comments) has Root() unassigned. For many records in a
// row, keep one TJsonDocument and call its ParseText instead: it reuses its memory.
std::unique_ptr<TJsonDocument> ParseJsonText(std::string_view text);
std::unique_ptr<TJsonDocument> ParseJsonFile(const std::string& fileName);

}  // namespace lumbrix

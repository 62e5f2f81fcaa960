#pragma once

#include <string>
#include <string_view>

#include "source/json/JsonValue.h"

namespace lumbrix {

// How strings are written: Escaped as described below, or PlainUtf8, which escapes only what
// JSON requires (the double quote, the backslash, the controls) and keeps every other
// character as the UTF-8 it is, so that the text parses to the same value and reads as it was.
enum class TJsonTextStyle { Escaped, PlainUtf8 };

// The compact JSON serializer: no whitespace at all. Strings escape the double quote, the
// backslash and "/", write backspace, tab, line feed, form feed and carriage return as
// \b \t \n \f \r, keep the characters 32 to 255 as they are and write every other
// character as \u and four upper-case hexadecimal digits (a pair of them above U+FFFF).
// Numbers are written exactly as they were read. Deep trees are written without recursion.
class TdwsJSONWriter {
 public:
  // Appends the JSON text of value to out; "null" for no value nested in a container,
  // nothing for no value at the top.
  static void WriteValue(const TdwsJSONValue& value, std::string& out,
                         TJsonTextStyle style = TJsonTextStyle::Escaped);
  // Appends text as a JSON string literal (with its double quotes).
  static void WriteString(std::string_view text, std::string& out,
                          TJsonTextStyle style = TJsonTextStyle::Escaped);
};

}  // namespace lumbrix

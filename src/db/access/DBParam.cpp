/*
 * Sets a parameter's value slot from floats, date-times and streams, and renders the value as text
 * for messages and logs.
 */
#include "db/access/DBParam.h"

#include <iterator>

#include "base/Utf8.h"

namespace lumbrix {

void TDBParam::SetAsFloat(double value) {
  FDataType = ftFloat;
  FSlot = TSlot::Float;
  FFloat = value;
  FIsNull = false;
}

void TDBParam::SetAsDateTime(const TDBDateTime& value) {
  // A date-time set on a parameter of any other type, ftString included, turns it into ftDateTime.
  if (FDataType != ftDate && FDataType != ftTime && FDataType != ftTimeStamp)
    FDataType = ftDateTime;
  FSlot = TSlot::DateTime;
  FDateTime = value;
  FIsNull = false;
}

void TDBParam::LoadFromStream(std::istream& stream, TFieldType type) {
  std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  if (type == ftWideMemo || type == ftWideString) {
    // Only a UTF-16LE byte-order mark is skipped; the remaining bytes are converted to UTF-8
    // before they are stored as text.
    const std::size_t start = DetectBom(bytes) == TTextBom::Utf16LE ? 2 : 0;
    bytes = Utf16ToUtf8(std::string_view(bytes).substr(start), false);
  }
  SetText(type, bytes);
}

std::string TDBParam::AsText() const {
  if (FIsNull)
    return "(null)";
  switch (FSlot) {
    case TSlot::Text:
      return FText;
    case TSlot::Int:
      return std::to_string(FInt);
    case TSlot::Float:
      return FormatDBFloat(FFloat);
    case TSlot::DateTime:
      // Date and time parameters print only their own part of the value; every other type prints
      // the full date-time.
      if (FDataType == ftDate)
        return FormatDBDate(FDateTime);
      if (FDataType == ftTime)
        return FormatDBTime(FDateTime);
      return FormatDBDateTime(FDateTime);
  }
  // Reached only for a slot value outside the four named ones.
  return FText;
}

}  // namespace lumbrix

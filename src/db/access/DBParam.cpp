#include "db/access/DBParam.h"

#include <iterator>

#include "db/access/Utf16.h"

namespace lumbrix {

void TDBParam::SetAsFloat(double value) {
  FDataType = ftFloat;
  FSlot = TSlot::Float;
  FFloat = value;
  FIsNull = false;
}

void TDBParam::SetAsDateTime(const TDBDateTime& value) {
  if (FDataType != ftDate && FDataType != ftTime && FDataType != ftTimeStamp)
    FDataType = ftDateTime;
  FSlot = TSlot::DateTime;
  FDateTime = value;
  FIsNull = false;
}

void TDBParam::LoadFromStream(std::istream& stream, TFieldType type) {
  std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  if (type == ftWideMemo || type == ftWideString) {
    std::size_t start = 0;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
      start = 2;
    std::u16string units;
    units.reserve((bytes.size() - start) / 2);
    for (std::size_t i = start; i + 1 < bytes.size(); i += 2)
      units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    bytes = dbaccess::Utf16ToUtf8(units);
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
      if (FDataType == ftDate)
        return FormatDBDate(FDateTime);
      if (FDataType == ftTime)
        return FormatDBTime(FDateTime);
      return FormatDBDateTime(FDateTime);
  }
  return FText;
}

}  // namespace lumbrix

#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "db/access/DBTypes.h"

namespace lumbrix {

enum class TParamType : std::uint8_t { ptUnknown, ptInput };

// One named parameter of a query. It holds a typed value or a typed null; the provider reads
// it at each execute, so a value set before Execute is the value sent.
//
// Texts are UTF-8 whatever the setter: "string" and "wide string" differ only in how the
// driver is asked to take them (8-bit or UTF-16 for ODBC).
class TDBParam {
 public:
  explicit TDBParam(std::string name) : FName(std::move(name)) {}

  const std::string& Name() const { return FName; }
  TFieldType DataType() const { return FDataType; }
  TParamType ParamType() const { return FParamType; }
  bool IsNull() const { return FIsNull; }

  // Makes the value null; the data type stays, so Clear + SetDataType gives a typed null.
  void Clear() { FIsNull = true; }
  void SetDataType(TFieldType type) { FDataType = type; }
  void SetParamType(TParamType type) { FParamType = type; }

  void SetAsString(std::string_view value) { SetText(ftString, value); }
  void SetAsWideString(std::string_view value) { SetText(ftWideString, value); }
  void SetAsMemo(std::string_view value) { SetText(ftMemo, value); }
  void SetAsBlob(std::string_view bytes) { SetText(ftBlob, bytes); }
  void SetAsInteger(std::int32_t value) { SetInt(ftInteger, value); }
  void SetAsLargeInt(std::int64_t value) { SetInt(ftLargeint, value); }
  void SetAsBoolean(bool value) { SetInt(ftBoolean, value ? 1 : 0); }
  void SetAsFloat(double value);
  // An exact decimal as plain text ("-1234.56"): bound as the database's decimal type, so
  // every digit arrives, and the database refuses what its column cannot hold.
  void SetAsDecimal(std::string_view plainText) { SetText(ftFMTBcd, plainText); }
  // Keeps ftDate, ftTime or ftTimeStamp when the data type already is one; else ftDateTime.
  void SetAsDateTime(const TDBDateTime& value);
  // Reads the stream to its end as the value, of type `type`. For ftWideMemo and
  // ftWideString the stream holds UTF-16LE text (a leading byte-order mark is dropped); for
  // other text types UTF-8; for binary types any bytes.
  void LoadFromStream(std::istream& stream, TFieldType type);

  // The value as the provider binds it. Text for text and binary types, and for every type
  // when the value was given as text.
  const std::string& TextValue() const { return FText; }
  std::int64_t IntValue() const { return FInt; }
  double FloatValue() const { return FFloat; }
  const TDBDateTime& DateTimeValue() const { return FDateTime; }
  // Which of the value slots holds the value (independent of the data type: a string may be
  // set on an ftDate parameter).
  enum class TSlot : std::uint8_t { Text, Int, Float, DateTime };
  TSlot Slot() const { return FSlot; }

  // The value as text, for messages and logs: "(null)" for null.
  std::string AsText() const;

 private:
  void SetText(TFieldType type, std::string_view value) {
    FDataType = type;
    FSlot = TSlot::Text;
    FText.assign(value.data(), value.size());
    FIsNull = false;
  }
  void SetInt(TFieldType type, std::int64_t value) {
    FDataType = type;
    FSlot = TSlot::Int;
    FInt = value;
    FIsNull = false;
  }

  std::string FName;
  TFieldType FDataType = ftUnknown;
  TParamType FParamType = TParamType::ptUnknown;
  TSlot FSlot = TSlot::Text;
  bool FIsNull = true;
  std::string FText;
  std::int64_t FInt = 0;
  double FFloat = 0;
  TDBDateTime FDateTime;
};

}  // namespace lumbrix

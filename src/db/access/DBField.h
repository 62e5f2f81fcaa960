#pragma once

#include <cstdint>
#include <string>

#include "db/access/DBTypes.h"

namespace lumbrix {

// One column of an open result set and its value in the current row. Values are kept as
// text: numbers in plain decimal form, floating point in the shortest form that reads back
// the same, dates as "yyyy-mm-dd", times as "hh:nn:ss", date-times as "yyyy-mm-dd hh:nn:ss"
// (with ".ffffff" when there are fractions), booleans as "1"/"0", binary data as raw bytes.
class TDBField {
 public:
  TDBField() = default;
  TDBField(std::string name, TFieldType type, int size = 0, int precision = 0, int scale = 0)
      : FName(std::move(name)),
        FDataType(type),
        FSize(size),
        FPrecision(precision),
        FScale(scale) {}

  const std::string& FieldName() const { return FName; }
  TFieldType DataType() const { return FDataType; }
  // Declared length for text and binary columns, 0 when unknown.
  int Size() const { return FSize; }
  int Precision() const { return FPrecision; }
  int Scale() const { return FScale; }

  bool IsNull() const { return FIsNull; }
  // Empty text for null.
  const std::string& AsString() const { return FValue; }
  // Raise "Field 'x' value 'y' is not a valid integer" (or float) when the text is not one;
  // null reads as 0.
  std::int64_t AsLargeInt() const;
  int AsInteger() const;
  double AsFloat() const;
  // "1", "-1", "true" (any case) and non-zero numbers are true.
  bool AsBoolean() const;

  // Providers fill the value with these.
  void SetNull() {
    FIsNull = true;
    FValue.clear();
  }
  std::string& ValueBuffer() {
    FIsNull = false;
    return FValue;
  }
  void SetValue(std::string value) {
    FIsNull = false;
    FValue = std::move(value);
  }
  void SetDataType(TFieldType type) { FDataType = type; }

 private:
  std::string FName;
  TFieldType FDataType = ftUnknown;
  int FSize = 0;
  int FPrecision = 0;
  int FScale = 0;
  bool FIsNull = true;
  std::string FValue;
};

}  // namespace lumbrix

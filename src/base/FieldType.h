#pragma once

#include <cstdint>
#include <string_view>

namespace lumbrix {

// Data types of parameters and result fields, as the data-access layer names them; also the
// types the reader infers for source columns.
enum TFieldType : std::uint8_t {
  ftUnknown,
  ftString,
  ftWideString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftLargeint,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftFMTBcd,
  ftDate,
  ftTime,
  ftDateTime,
  ftTimeStamp,
  ftTimeStampOffset,
  ftBytes,
  ftVarBytes,
  ftBlob,
  ftMemo,
  ftWideMemo,
  ftOraBlob,
  ftOraClob,
  ftGuid,
};

// "ftString" and so on.
std::string_view FieldTypeName(TFieldType type);
bool IsLargeObjectType(TFieldType type);      // memo, wide memo, blob kinds
bool IsTextLargeObjectType(TFieldType type);  // memo, wide memo, ora clob
bool IsBinaryType(TFieldType type);           // bytes, var bytes, blob kinds
bool IsDateTimeType(TFieldType type);

}  // namespace lumbrix

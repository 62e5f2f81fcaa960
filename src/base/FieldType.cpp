/*
 * Turns each field type into its enumerator name and sorts the types into large-object, text
 * large-object, binary and date/time groups. The groups overlap: ftBlob and ftOraBlob are both
 * large-object and binary, ftMemo, ftWideMemo and ftOraClob are large-object and text, and ftGuid
 * belongs to none of them.
 */
#include "base/FieldType.h"

namespace lumbrix {

std::string_view FieldTypeName(TFieldType type) {
  switch (type) {
    case ftUnknown:
      return "ftUnknown";
    case ftString:
      return "ftString";
    case ftWideString:
      return "ftWideString";
    case ftSmallint:
      return "ftSmallint";
    case ftInteger:
      return "ftInteger";
    case ftWord:
      return "ftWord";
    case ftLargeint:
      return "ftLargeint";
    case ftBoolean:
      return "ftBoolean";
    case ftFloat:
      return "ftFloat";
    case ftCurrency:
      return "ftCurrency";
    case ftBCD:
      return "ftBCD";
    case ftFMTBcd:
      return "ftFMTBcd";
    case ftDate:
      return "ftDate";
    case ftTime:
      return "ftTime";
    case ftDateTime:
      return "ftDateTime";
    case ftTimeStamp:
      return "ftTimeStamp";
    case ftTimeStampOffset:
      return "ftTimeStampOffset";
    case ftBytes:
      return "ftBytes";
    case ftVarBytes:
      return "ftVarBytes";
    case ftBlob:
      return "ftBlob";
    case ftMemo:
      return "ftMemo";
    case ftWideMemo:
      return "ftWideMemo";
    case ftOraBlob:
      return "ftOraBlob";
    case ftOraClob:
      return "ftOraClob";
    case ftGuid:
      return "ftGuid";
  }
  // Reached only for a value outside the enumerators, such as a byte cast to TFieldType, which
  // then reads as "ftUnknown".
  return "ftUnknown";
}

bool IsLargeObjectType(TFieldType type) {
  return type == ftBlob || type == ftMemo || type == ftWideMemo || type == ftOraBlob ||
         type == ftOraClob;
}

bool IsTextLargeObjectType(TFieldType type) {
  return type == ftMemo || type == ftWideMemo || type == ftOraClob;
}

bool IsBinaryType(TFieldType type) {
  // ftBytes and ftVarBytes are binary but not large objects, so IsLargeObjectType is false for
  // them.
  return type == ftBytes || type == ftVarBytes || type == ftBlob || type == ftOraBlob;
}

bool IsDateTimeType(TFieldType type) {
  return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp ||
         type == ftTimeStampOffset;
}

}  // namespace lumbrix

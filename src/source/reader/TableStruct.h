#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/FieldType.h"
#include "base/RttiUtil.h"
#include "base/StrUtils.h"
#include "source/parsers/DateFormatParser.h"

namespace lumbrix {

// The table structure that source and destination options share: the selected field names
// in column order, the field types inferred from sample rows, the date format and null
// marker of each field, the destination table, and the database type whose date parser it
// owns. Field names compare without letter case.
//
// Sample rows hold one value per column, in the order of FieldNames().
class TTableStruct : public TObject {
 public:
  TTableStruct();
  ~TTableStruct() override;

  // Empties everything but the database type and its date parser; the load type becomes
  // "Replace".
  void Clear();

  const std::string& DBType() const { return FDBType; }
  // Replaces the date parser by the one of the kind (a plain parser for an empty name);
  // the same name again keeps the parser.
  void SetDBType(const std::string& name);
  TDateFormatParser& DateParser() { return *FDateParser; }

  // field name=date format; the format "auto detect" (any case) asks for detection.
  TNameValueList& DateFormats() { return FDateFormats; }
  // field name=marker; a source value equal to the marker (any case) is written as null.
  TNameValueList& NullValues() { return FNullValues; }
  std::vector<std::string>& NumericFields() { return FNumericFields; }
  std::vector<std::string>& AllFieldNames() { return FAllFieldNames; }
  // field name=database type name, for the fields of the destination table.
  TNameValueList& FieldDBTypes() { return FFieldDBTypes; }
  const std::vector<std::string>& FieldNames() const { return FFieldNames; }
  void SetFieldNames(const std::vector<std::string>& names) { FFieldNames = names; }

  // The inferred type of a field; ftUnknown when it has none.
  TFieldType FieldType(std::string_view name) const;
  void SetFieldType(std::string_view name, TFieldType type);
  bool HasFieldTypes() const { return !FFieldTypes.empty(); }
  void ClearFieldTypes() { FFieldTypes.clear(); }
  // One "name=ftXxx" entry per field name, in column order.
  TNameValueList GetFieldTypeNames() const;
  bool IsDateTimeField(std::string_view name) const;
  bool NeedReadSourceSample() const;

  const std::string& Schema() const { return FSchema; }
  void SetSchema(std::string value) { FSchema = std::move(value); }
  const std::string& TableName() const { return FTableName; }
  void SetTableName(std::string value) { FTableName = std::move(value); }
  const std::string& LoadType() const { return FLoadType; }
  void SetLoadType(std::string value) { FLoadType = std::move(value); }
  const std::string& UpdateKey() const { return FUpdateKey; }
  void SetUpdateKey(std::string value) { FUpdateKey = std::move(value); }

  // Replaces every "auto detect" date format by the format detected for writing over its
  // column. A field that is not among the field names has no column and is passed over.
  void ReadSourceSample(const TSampleRows& samples);
  // For writing to a file: the usable detected date formats, and the numeric fields.
  void ReadSourceSampleForToFile(const TSampleRows& samples);
  // Infers every field's type: memo, date-time or timestamp, integer, float, else string.
  void ReadSourceSampleForFieldTypes(const TSampleRows& samples);

  // Checks over column `index` of the samples; each is false for no samples or an index
  // beyond the first row. Empty and "N/A" values are passed over, and at least one value
  // must remain.
  static bool IsNumericColumn(const TSampleRows& samples, int index);
  static bool IsIntegerColumn(const TSampleRows& samples, int index);
  static bool IsFloatColumn(const TSampleRows& samples, int index);
  // Any value of 256 characters or more.
  static bool HasLongValue(const TSampleRows& samples, int index);
  // A detected format that can be used for conversion: not "Cannot Detect", no spreadsheet
  // serial, and not the ambiguous "yyyymm" or "yymmdd".
  static bool IsUsableDateFormat(std::string_view format);

 private:
  // Position of the field in FieldNames() after the check against the sample width.
  int SampleColumnOf(std::string_view operation, const std::string& name, int index,
                     int columnCount) const;

  std::string FDBType;
  TNameValueList FDateFormats;
  TNameValueList FNullValues;
  std::vector<std::string> FNumericFields;
  std::vector<std::string> FAllFieldNames;
  TNameValueList FFieldDBTypes;
  std::unordered_map<std::string, TFieldType, TextHash, TextEqual> FFieldTypes;
  std::vector<std::string> FFieldNames;
  std::unique_ptr<TDateFormatParser> FDateParser;
  std::string FSchema;
  std::string FTableName;
  std::string FLoadType = "Replace";
  std::string FUpdateKey;
};

}  // namespace lumbrix

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/RttiUtil.h"
#include "base/StrUtils.h"
#include "db/access/DBTypes.h"
#include "source/parsers/DateTimeValue.h"
#include "source/parsers/NumberFormatParser.h"

namespace lumbrix {

class TDBHelper;
class TTableStruct;

// Turns a destination table structure into the statement that writes one record (INSERT,
// UPDATE on the key, or the kind's upsert), and converts values for binding or for literal
// SQL text. Parameters are named per written field ("p_" + the field name made safe + "_0").
//
// Bound to one structure for one run: Prepare rebuilds every derived list from it. The
// structure is not owned; the dialect helper of its kind is.
class TSqlCreator : public TObject {
 public:
  TSqlCreator();
  ~TSqlCreator() override;

  void SetTableStruct(TTableStruct* table);
  TTableStruct* TableStruct() const { return FTableStruct; }
  TDBHelper& DBHelper() const { return *FDBHelper; }
  const TNumberFormatParser& NumberParser() const { return FNumberParser; }

  void Prepare();
  // Prepare, then the statement for the load type.
  std::string GetWriteSql();
  std::string GetInsertSql() const;
  std::string GetUpdateSql() const;
  // The kind's upsert. In the VALUES row a plain parameter of a field whose database type
  // is known is typed with the helper's GetTypedParamExpression (DB2 cannot infer the type
  // of an untyped marker there).
  std::string GetUpsertSql() const;
  // After GetWriteSql: the statement for the load type with `rows` rows in its VALUES list,
  // every row with the same parameters, for a writer that sends many records in one
  // statement. Empty where the load type has no such form (update, or an upsert of a kind
  // that merges one row at a time).
  std::string GetMultiRowWriteSql(std::size_t rows) const;
  std::string GetTruncateSql() const;
  std::string GetDeleteSql() const;
  std::string GetQualifiedTableName() const;

  // The written fields (the structure's field names).
  const std::vector<std::string>& FieldNames() const;
  const std::string& GetParamName(int index) const { return FParamNames.at(index); }
  const std::vector<std::string>& ParamNames() const { return FParamNames; }
  const std::vector<std::string>& ValueExpressions() const { return FValueExpressions; }
  TFieldType GetFieldType(int index) const;

  // The value equals (any case) the field's null marker.
  bool IsNullMarker(std::string_view fieldName, std::string_view value) const;
  // Indexed form for the row loop; the markers are taken from the structure by Prepare.
  bool IsNullMarkerAt(int index, std::string_view value) const;
  static bool IsNullDate(std::string_view value);
  bool HasLobFields() const { return !FLobFields.empty(); }
  // Precision and scale of a field declared DECIMAL(p,s) or NUMERIC(p,s); nothing for any
  // other field.
  struct TDecimalShape {
    int Precision = 0;
    int Scale = 0;
  };
  const std::optional<TDecimalShape>& DecimalShape(int index) const {
    return FDecimalShapes.at(static_cast<std::size_t>(index));
  }
  bool IsDateField(int index) const;
  bool IsNumericField(int index) const;

  // The exact value as plain decimal text ("-1234.5"), for binding ("DB") and for literals
  // ("SQL") alike. The first value converted for a field decides its notation; a later value
  // that does not fit it is read in its own. Throws EConvertError for a value that no
  // notation reads as one number.
  std::string FormatNumber(int index, std::string_view value, std::string_view target);
  // As FormatNumber, but nothing for a value that no notation reads.
  std::optional<std::string> ReadNumber(int index, std::string_view value);
  // True when FormatNumber(index, value, "DB") would give the value back unchanged, known
  // without building it: the field's format is decided as plain and the value is a plain
  // number. The row loop reads such values directly.
  bool IsPlainForBinding(int index, std::string_view value) const;
  // The value read by the field's format; a field without one gets the format detected from
  // this value, kept for the rest of the run.
  TDateTimeValue ParseDate(int index, std::string_view value);
  std::string ConvertDate(std::string_view fieldName, std::string_view value);
  // Indexed form for the row loop, with the format the field had at Prepare. The text is the
  // date parser's, valid until its next conversion.
  const std::string& ConvertDateAt(int index, std::string_view value);

  // The statement with field `index`'s parameter references replaced by the value as a
  // literal. Only whole references outside quoted text are replaced, so neither a longer
  // parameter name that begins with this one nor a value already put in the statement is
  // touched.
  virtual std::string ReplaceParamByLiteral(const std::string& statement, int index,
                                            std::string_view value);

  void ReadSourceSampleForToFile(const std::vector<std::vector<std::string>>& samples);
  // Numeric fields named from outside: every name whose field type is numeric.
  void SetNumericFieldsByTypes(const TNameValueList& fieldTypes);

  // The update key of the structure when the load type needs one ("update", "upsert"),
  // checked against the written fields: raises when it is missing or not written.
  void CheckUpdateKey() const;

  // Made unique against `names` (compared without case).
  static std::string MakeParamName(std::string_view fieldName,
                                   const std::vector<std::string>& names);

 private:
  void BuildParamNames();
  void ClassifyFields();
  void BuildValueExpressions();
  std::string DateExpression(int index, const std::string& param) const;
  std::string InsertSql(std::size_t rows) const;
  std::vector<std::string> UpsertValueExpressions() const;
  bool NeedsUpdateKey() const;
  std::string NumericLiteral(int index, std::string value);
  void LogZoneOnce(int index);

  bool FHasBinaryLob = false;
  std::vector<std::string> FParamNames;
  std::vector<std::string> FDateFields;
  std::vector<std::string> FNumericFields;
  std::vector<std::string> FLobFields;
  std::vector<std::string> FValueExpressions;
  TNumberFormatParser FNumberParser;
  std::vector<TNumberFormat> FNumberFormats;
  std::vector<std::string> FTypeNumericFields;
  TTableStruct* FTableStruct = nullptr;
  std::unique_ptr<TDBHelper> FDBHelper;
  // Per written field, from Prepare.
  std::vector<char> FIsDate;
  std::vector<char> FIsNumeric;
  std::vector<TFieldType> FFieldTypes;
  std::vector<std::string> FNullMarkers;
  std::vector<char> FHasNullMarker;
  std::vector<std::string> FDateFormatOf;
  std::vector<std::optional<TDecimalShape>> FDecimalShapes;
  std::vector<char> FZoneLogged;
};

}  // namespace lumbrix

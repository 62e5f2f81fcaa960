/*
 * Builds the parameterised statement that writes records into one destination table and converts
 * source texts for it. SetTableStruct binds the table structure and creates the dialect helper of
 * its database kind. Prepare then derives, for each written field in FieldNames order, a parameter
 * name, a date/numeric/LOB classification, a null marker, a date format, a decimal shape and a
 * value expression, so all per-field vectors share one index. GetWriteSql runs Prepare and picks
 * insert, update or upsert by the load type. In the row loop, ReadNumber, ConvertDateAt and
 * ReplaceParamByLiteral turn texts into bound values or literals, keeping each numeric field's
 * detected notation and logging a time-zone note once per field.
 */
#include "db/sql/SqlCreator.h"

#include <algorithm>
#include <cstdio>

#include "base/DBKindNames.h"
#include "base/Errors.h"
#include "base/Log.h"
#include "base/StrUtils.h"
#include "base/Utf8.h"
#include "db/access/SqlText.h"
#include "db/dictionary/DBHelper.h"
#include "source/parsers/ConvertError.h"
#include "source/reader/TableStruct.h"

namespace lumbrix {

namespace {

// Names are cut to 28 characters before "_0" is added and to 26 before a three-digit counter, so
// both forms stay at 30 characters while the counter has three digits.
constexpr std::size_t kParamNameHead = 28;
constexpr std::size_t kUniqueHead = 26;

// Field and parameter names are compared without case throughout, so membership is tested the same
// way.
bool ContainsText(const std::vector<std::string>& list, std::string_view name) {
  return std::any_of(list.begin(), list.end(),
                     [name](const std::string& item) { return SameText(item, name); });
}

// A byte that may continue a parameter name or an identifier: a reference ends before the
// first byte that is none of these.
bool IsIdentifierByte(char c) {
  // Bytes at 0x80 and above count as name bytes, so a UTF-8 letter inside a field name does not
  // end a reference.
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || c == '_' ||
         u >= 0x80;
}

// Wide decimals (more than 18 digits) and DECFLOAT come as ftFMTBcd: numbers all the same,
// written bare into SQL text and read by their notation.
bool IsNumericFieldType(TFieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftFloat ||
         type == ftCurrency || type == ftBCD || type == ftFMTBcd || type == ftLargeint;
}

// "decimal(31,2)" and "numeric(10,0)" as the dictionary writes them.
std::optional<TSqlCreator::TDecimalShape> DecimalShapeOf(std::string_view dbType) {
  // Matching is done on lowercased, trimmed text, so "DECIMAL(10, 2)" reads as precision 10 and
  // scale 2.
  const std::string lower = LowerCase(TrimView(dbType));
  if (!lower.starts_with("decimal(") && !lower.starts_with("numeric("))
    return std::nullopt;
  const std::string_view inside = TextBefore(TextAfter(lower, "("), ")");
  const auto precision = TryStrToInt64(TrimView(TextBefore(inside, ",")));
  const auto scale = TryStrToInt64(TrimView(TextAfter(inside, ",")));
  // A shape needs precision > 0 and 0 <= scale <= precision; "numeric(5,7)" gives nothing, and the
  // field is treated as having no shape.
  if (!precision || !scale || *precision <= 0 || *scale < 0 || *scale > *precision)
    return std::nullopt;
  return TSqlCreator::TDecimalShape{static_cast<int>(*precision), static_cast<int>(*scale)};
}

// Digits with an optional minus sign and, when allowed, one decimal point between digits:
// a text that every notation's rewriting leaves as it is.
bool IsPlainNumber(std::string_view text, bool allowPoint) {
  std::size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
  // The limit of 18 characters counts the sign and the point too; a longer text, a lone "-" or an
  // empty text is not plain.
  if (i == text.size() || text.size() > 18)
    return false;
  bool point = false;
  for (std::size_t k = i; k < text.size(); ++k) {
    if (text[k] >= '0' && text[k] <= '9')
      continue;
    // Only one point is allowed, and it needs a digit on each side: "1.5" passes, while ".5", "5."
    // and "1.2.3" fail.
    if (text[k] != '.' || !allowPoint || point || k == i || k + 1 == text.size())
      return false;
    point = true;
  }
  return true;
}

// A number as SQL text may write it: sign, digits with one decimal point, exponent.
bool IsSqlNumber(std::string_view text) {
  // At least one digit is needed, before or after the point, so ".5" and "5." pass and "." fails.
  // An exponent needs digits ("1e" fails), and nothing may follow the number.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    ++i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
      ++i, ++digits;
  }
  if (digits == 0)
    return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
      ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
      ++i;
    if (i == start)
      return false;
  }
  return i == text.size();
}

// The characters of a database date format: its letters and digits (YYYY, HH24, FF3), blanks
// and the separators. The format stands between apostrophes in the statement, so anything
// else, an apostrophe above all, could end the text and go on as SQL of its own.
bool IsDateFormatText(std::string_view format) {
  return std::all_of(format.begin(), format.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view(" -/.,:;_").find(c) != std::string_view::npos;
  });
}

// Each carriage return and each line feed becomes one blank, so a value keeps its length but stays
// on one line of statement text.
std::string LineBreaksToBlanks(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n')
      c = ' ';
  return text;
}

// Every whole occurrence of `reference` outside quoted text becomes `literal`. Quoted text is
// skipped because it holds values already put in, the format texts of date functions and
// quoted names; neither a value nor a column name that looks like a reference may change.
std::string ReplaceWholeReferences(const std::string& statement, const std::string& reference,
                                   const std::string& literal) {
  std::string result;
  result.reserve(statement.size() + literal.size());
  // Boundaries are checked only at ends that are name bytes. For ":p_a_0" the start is ':' and
  // needs no check, but the byte after the closing '0' must not continue a name, so ":p_a_001" is
  // not touched.
  const bool startsWord = !reference.empty() && IsIdentifierByte(reference.front());
  const bool endsWord = !reference.empty() && IsIdentifierByte(reference.back());
  std::size_t i = 0;
  while (i < statement.size()) {
    // A returned position past i marks a stretch that is copied unchanged, so nothing inside it is
    // ever replaced.
    if (const std::size_t skipped = sqltext::SkipLiteralOrComment(statement, i); skipped != i) {
      result.append(statement, i, skipped - i);
      i = skipped;
      continue;
    }
    // compare clamps the length at the end of the statement, so a reference that would run past
    // the end simply does not match.
    if (statement.compare(i, reference.size(), reference) == 0) {
      const std::size_t end = i + reference.size();
      const bool before = !startsWord || i == 0 || !IsIdentifierByte(statement[i - 1]);
      const bool after = !endsWord || end == statement.size() || !IsIdentifierByte(statement[end]);
      if (before && after) {
        result += literal;
        i = end;
        continue;
      }
    }
    // A match rejected by a boundary check also advances by only one byte, so a real reference
    // starting inside it can still be found.
    result += statement[i];
    ++i;
  }
  return result;
}

}  // namespace

TSqlCreator::TSqlCreator() = default;
TSqlCreator::~TSqlCreator() = default;

void TSqlCreator::SetTableStruct(TTableStruct* table) {
  FTableStruct = table;
  // The helper class is looked up by the structure's database kind plus "DBHelper". A new table
  // replaces the previous helper, and the structure pointer must stay valid while it is in use.
  FDBHelper = TRttiUtil::CreateAs<TDBHelper>(GetDBClassName(table->DBType(), "DBHelper"));
}

const std::vector<std::string>& TSqlCreator::FieldNames() const {
  return FTableStruct->FieldNames();
}

std::string TSqlCreator::MakeParamName(std::string_view fieldName,
                                       const std::vector<std::string>& names) {
  // Only the part before the first '/' names the parameter. Line breaks are dropped and every
  // other non-name byte becomes '_', so "Unit price/EUR" gives "p_Unit_price_0".
  std::string base(fieldName.substr(0, fieldName.find('/')));
  std::string cleaned;
  cleaned.reserve(base.size());
  for (char c : base) {
    if (c == '\r' || c == '\n')
      continue;
    // Only what a parameter reference can hold: the statement parser ends the reference at
    // the first other byte ("x+1" would leave "+1_0" behind as SQL text).
    cleaned += IsIdentifierByte(c) ? c : '_';
  }
  std::string name = Utf8Head("p_" + cleaned, kParamNameHead) + "_0";
  // On a clash a short name keeps its whole text and gets "_001": "p_a_0" becomes "p_a_0_001". A
  // name longer than 26 characters is cut to 26, and a "_NNN" after those 26 characters continues
  // its counter, so "_001" is followed by "_002".
  while (ContainsText(names, name)) {
    const std::string head = Utf8Head(name, kUniqueHead);
    int counter = 1;
    if (Utf8Length(name) > kUniqueHead) {
      const std::string_view rest = std::string_view(name).substr(head.size());
      if (rest.starts_with("_")) {
        if (const auto n = TryStrToInt64(rest.substr(1)); n && *n >= 0 && *n < 1000000)
          counter = static_cast<int>(*n) + 1;
      }
    }
    char suffix[16];
    // The %.3d precision pads the counter to three digits (1 gives "_001"). Counters stay below
    // 1000000, so the text fits the buffer.
    std::snprintf(suffix, sizeof suffix, "_%.3d", counter);
    name = head + suffix;
  }
  return name;
}

void TSqlCreator::Prepare() {
  // The order matters. The value expressions need the parameter names and the date flags built
  // before them, and each field's notation is reset so its first value in this run decides it
  // again.
  FTableStruct->DateParser().ResetCaches();
  BuildParamNames();
  ClassifyFields();
  FNumberFormats.assign(FieldNames().size(), TNumberFormat::nfUndefined);
  BuildValueExpressions();
}

void TSqlCreator::BuildParamNames() {
  FParamNames.clear();
  // Each name is made unique against those already made: "a b" and "a-b" both clean to "a_b" and
  // get "p_a_b_0" and "p_a_b_0_001".
  for (const std::string& field : FieldNames())
    FParamNames.push_back(MakeParamName(field, FParamNames));
}

void TSqlCreator::ClassifyFields() {
  FDateFields.clear();
  FNumericFields.clear();
  FLobFields.clear();
  FHasBinaryLob = false;
  TTableStruct& table = *FTableStruct;
  const std::vector<std::string>& fields = FieldNames();
  // Without field types, the date fields are those with a date format. The numeric fields come
  // from SetNumericFieldsByTypes if it named any, else from the structure. With types, each field
  // is sorted by its type, and only the binary types set FHasBinaryLob.
  if (!table.HasFieldTypes()) {
    FDateFields = table.DateFormats().Names();
    FNumericFields = FTypeNumericFields.empty() ? table.NumericFields() : FTypeNumericFields;
  } else {
    for (const std::string& field : fields) {
      const TFieldType type = table.FieldType(field);
      if (IsDateTimeType(type)) {
        FDateFields.push_back(field);
      } else if (IsNumericFieldType(type)) {
        FNumericFields.push_back(field);
      } else if (type == ftVarBytes || type == ftBlob || type == ftOraBlob) {
        FLobFields.push_back(field);
        FHasBinaryLob = true;
      } else if (type == ftMemo || type == ftOraClob || type == ftWideMemo) {
        FLobFields.push_back(field);
      }
    }
  }
  // All per-field vectors are refilled to the field count so the row loop's indexes line up with
  // FieldNames. A field without a null marker keeps flag 0 and an empty marker.
  const std::size_t n = fields.size();
  FIsDate.assign(n, 0);
  FIsNumeric.assign(n, 0);
  FFieldTypes.assign(n, ftUnknown);
  FNullMarkers.assign(n, std::string());
  FHasNullMarker.assign(n, 0);
  FDateFormatOf.assign(n, std::string());
  FDecimalShapes.assign(n, std::nullopt);
  FZoneLogged.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    FDecimalShapes[i] = DecimalShapeOf(table.FieldDBTypes().Value(fields[i]));
    FIsDate[i] = ContainsText(FDateFields, fields[i]);
    FIsNumeric[i] = ContainsText(FNumericFields, fields[i]);
    FFieldTypes[i] = table.FieldType(fields[i]);
    FDateFormatOf[i] = table.DateFormats().Value(fields[i]);
    const int marker = table.NullValues().IndexOfName(fields[i]);
    if (marker >= 0) {
      FHasNullMarker[i] = 1;
      FNullMarkers[i] = table.NullValues().ValueAt(static_cast<std::size_t>(marker));
    }
  }
}

// An empty result means the parameter is bound as it is. Otherwise the result is either a whole
// expression from the translated format or the helper's string-to-date function around the
// parameter.
std::string TSqlCreator::DateExpression(int index, const std::string& param) const {
  TTableStruct& table = *FTableStruct;
  const std::string& field = FieldNames()[static_cast<std::size_t>(index)];
  const std::string format = table.DateFormats().Value(field);
  // A format that asks for detection is no format the database function can take; the
  // value goes to the database as it is.
  if (SameText(Trim(format), "auto detect") ||
      SameText(Trim(format), TDateFormatParser::DetectPerRecord()))
    return {};
  // Without field types, the SQL format is asked for as if the field were ftDateTime.
  const TFieldType type =
      table.HasFieldTypes() ? FFieldTypes[static_cast<std::size_t>(index)] : ftDateTime;
  const std::string translated = table.DateParser().GetSqlFormat(format, FieldTypeName(type));
  const std::string trimmed = Trim(translated);
  if (trimmed.empty() || SameText(trimmed, "auto detect"))
    return {};
  // The check runs on the translated text, because that is the text put between apostrophes.
  if (!IsDateFormatText(translated))
    throw ELumbrixError("The date format " + format + " of the field " + field +
                        " is no date format the database can take.");
  // A translation that holds "ParamName" is a complete expression; its first occurrence (9
  // characters) becomes ':' plus the parameter name.
  if (const std::size_t pos = translated.find("ParamName"); pos != std::string::npos)
    return std::string(translated).replace(pos, 9, ":" + param);
  return FDBHelper->GetStringToDateFunction(type) + "(:" + param + ",'" + translated + "')";
}

// A LOB field with a known database type always gets the helper's LOB expression. Other fields try
// the date expression first when the helper converts dates by function. If that gives nothing, the
// field falls back to ":param", or to the helper's expression for its database type.
void TSqlCreator::BuildValueExpressions() {
  FValueExpressions.clear();
  const std::vector<std::string>& fields = FieldNames();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string& p = FParamNames[i];
    const std::string dbType = FTableStruct->FieldDBTypes().Value(fields[i]);
    std::string expression;
    if (ContainsText(FLobFields, fields[i])) {
      expression = dbType.empty() ? ":" + p : FDBHelper->GetLobParamExpression(p, dbType);
    } else {
      if (FIsDate[i] && FDBHelper->UsesStringToDateFunction())
        expression = DateExpression(static_cast<int>(i), p);
      if (expression.empty())
        expression = dbType.empty() ? ":" + p : FDBHelper->GetParamExpression(p, dbType);
    }
    FValueExpressions.push_back(std::move(expression));
  }
}

std::string TSqlCreator::GetWriteSql() {
  Prepare();
  // Load types are compared in lower case, and any type other than update or upsert writes by
  // insert.
  const std::string loadType = LowerCase(FTableStruct->LoadType());
  if (loadType == "update")
    return GetUpdateSql();
  if (loadType == "upsert")
    return GetUpsertSql();
  return GetInsertSql();
}

std::string TSqlCreator::GetQualifiedTableName() const {
  return FDBHelper->GetQualifiedName(FTableStruct->Schema(), FTableStruct->TableName());
}

std::string TSqlCreator::GetTruncateSql() const {
  return "truncate table " + GetQualifiedTableName();
}

std::string TSqlCreator::GetDeleteSql() const {
  return "delete from " + GetQualifiedTableName();
}

std::string TSqlCreator::GetInsertSql() const {
  return InsertSql(1);
}

std::string TSqlCreator::InsertSql(std::size_t rows) const {
  // Every row repeats the same parameter references, so three rows give "(e1,e2),(e1,e2),(e1,e2)".
  // The reserve counts one comma per row.
  const std::string row = "(" + JoinStrings(FValueExpressions, ",") + ")";
  std::string sql = "insert into " + GetQualifiedTableName() + " (" +
                    FDBHelper->QuoteNameList(FieldNames()) + ") \r\n  values ";
  sql.reserve(sql.size() + (row.size() + 1) * rows + 1);
  for (std::size_t r = 0; r < rows; ++r) {
    if (r > 0)
      sql += ",";
    sql += row;
  }
  return sql + " ";
}

bool TSqlCreator::NeedsUpdateKey() const {
  const std::string loadType = LowerCase(FTableStruct->LoadType());
  return loadType == "update" || loadType == "upsert";
}

// An unset key, or one that is not among the written fields, raises before any statement is built.
// This is what lets the callers use IndexOfField's result as an index without checking it.
void TSqlCreator::CheckUpdateKey() const {
  if (!NeedsUpdateKey())
    return;
  const std::string key = Trim(FTableStruct->UpdateKey());
  if (key.empty())
    throw ELumbrixError("The load type " + FTableStruct->LoadType() +
                        " needs an update key, and none is set.");
  if (!ContainsText(FieldNames(), key))
    throw ELumbrixError("The update key " + key +
                        " is not one of the written fields; map it to a source column.");
}

namespace {

int IndexOfField(const std::vector<std::string>& fields, std::string_view name) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (SameText(fields[i], name))
      return static_cast<int>(i);
  return -1;
}

}  // namespace

std::string TSqlCreator::GetUpdateSql() const {
  CheckUpdateKey();
  const std::vector<std::string>& fields = FieldNames();
  // The key field is left out of SET and compared in WHERE with its own value expression. For
  // example, fields id, name and qty with key id give "update T set name=…,qty=…\r\nwhere id=… ".
  const int key = IndexOfField(fields, Trim(FTableStruct->UpdateKey()));
  std::string sets;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (static_cast<int>(i) == key)
      continue;
    if (!sets.empty())
      sets += ",";
    sets += FDBHelper->QuoteName(fields[i]) + "=" + FValueExpressions[i];
  }
  const auto k = static_cast<std::size_t>(key);
  return "update " + GetQualifiedTableName() + " set " + sets + "\r\nwhere " +
         FDBHelper->QuoteName(fields[k]) + "=" + FValueExpressions[k] + " ";
}

std::string TSqlCreator::GetUpsertSql() const {
  CheckUpdateKey();
  const std::vector<std::string>& fields = FieldNames();
  const int key = IndexOfField(fields, Trim(FTableStruct->UpdateKey()));
  return FDBHelper->GetMergeSql(FTableStruct->Schema(), FTableStruct->TableName(),
                                UpsertValueExpressions(), fields,
                                fields[static_cast<std::size_t>(key)]);
}

// Only expressions still equal to the bare ":param" are typed; date and LOB expressions stay as
// BuildValueExpressions made them.
std::vector<std::string> TSqlCreator::UpsertValueExpressions() const {
  const std::vector<std::string>& fields = FieldNames();
  std::vector<std::string> values = FValueExpressions;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string dbType = FTableStruct->FieldDBTypes().Value(fields[i]);
    if (!dbType.empty() && values[i] == ":" + FParamNames[i])
      values[i] = FDBHelper->GetTypedParamExpression(FParamNames[i], dbType);
  }
  return values;
}

std::string TSqlCreator::GetMultiRowWriteSql(std::size_t rows) const {
  // The load type is read again on each call; "update" gives empty, and an upsert gives whatever
  // the helper's multi-row merge returns for this row count.
  const std::string loadType = LowerCase(FTableStruct->LoadType());
  if (loadType == "update")
    return {};
  if (loadType == "upsert") {
    CheckUpdateKey();
    const std::vector<std::string>& fields = FieldNames();
    const int key = IndexOfField(fields, Trim(FTableStruct->UpdateKey()));
    return FDBHelper->GetMultiRowMergeSql(FTableStruct->Schema(), FTableStruct->TableName(),
                                          UpsertValueExpressions(), fields,
                                          fields[static_cast<std::size_t>(key)], rows);
  }
  return InsertSql(rows);
}

TFieldType TSqlCreator::GetFieldType(int index) const {
  // Before Prepare the per-field types are empty and the structure is asked directly; at() then
  // raises for an index outside the field names.
  if (index >= 0 && static_cast<std::size_t>(index) < FFieldTypes.size())
    return FFieldTypes[static_cast<std::size_t>(index)];
  return FTableStruct->FieldType(FieldNames().at(static_cast<std::size_t>(index)));
}

bool TSqlCreator::IsDateField(int index) const {
  return FIsDate.at(static_cast<std::size_t>(index)) != 0;
}

bool TSqlCreator::IsNumericField(int index) const {
  return FIsNumeric.at(static_cast<std::size_t>(index)) != 0;
}

bool TSqlCreator::IsNullMarker(std::string_view fieldName, std::string_view value) const {
  // The marker is looked up in the structure on each call, unlike IsNullMarkerAt, which uses the
  // copy made by Prepare.
  const int found = FTableStruct->NullValues().IndexOfName(fieldName);
  return found >= 0 &&
         SameText(FTableStruct->NullValues().ValueAt(static_cast<std::size_t>(found)), value);
}

bool TSqlCreator::IsNullMarkerAt(int index, std::string_view value) const {
  // The index must be below the field count of the last Prepare.
  const auto i = static_cast<std::size_t>(index);
  return FHasNullMarker[i] && SameText(FNullMarkers[i], value);
}

bool TSqlCreator::IsNullDate(std::string_view value) {
  static constexpr std::string_view kNoDates[] = {
      "1899-12-31",          "1899-12-31 00:00:00",   "1900-01-01",
      "1900-01-01 00:00:00", "0000-00-00 00:00:00.0", "00-00-0000",
      "0/0/0 0:0:0.0"};
  // The words are compared exactly except "N/A", which matches in any case. "NULL" is therefore no
  // null date unless the caller lowercases first, as ReplaceParamByLiteral does.
  if (value.empty() || value == "-" || value == "--" || value == "null" || SameText(value, "N/A"))
    return true;
  return std::find(std::begin(kNoDates), std::end(kNoDates), value) != std::end(kNoDates);
}

std::string TSqlCreator::FormatNumber(int index, std::string_view value, std::string_view) {
  std::optional<std::string> number = ReadNumber(index, value);
  // The nothing from ReadNumber becomes EConvertError quoting the original value.
  if (!number)
    throw EConvertError("'" + std::string(value) + "' is not a valid number");
  return std::move(*number);
}

std::optional<std::string> TSqlCreator::ReadNumber(int index, std::string_view value) {
  // at() raises for an index past the fields of the last Prepare. An undecided field takes the
  // notation detected from this value and logs it.
  TNumberFormat& format = FNumberFormats.at(static_cast<std::size_t>(index));
  if (format == TNumberFormat::nfUndefined) {
    format = FNumberParser.DetectFormat(value);
    TLog::GetLogger("Global").Debug("In TSqlCreator.ParseNumber, " +
                                    FieldNames()[static_cast<std::size_t>(index)] + " => " +
                                    NumberFormatName(format));
  }
  // The common case reads the same in every notation that can be detected for it.
  if (format == TNumberFormat::nfNormal && IsPlainNumber(value, true))
    return std::string(value);
  // The column's notation settles what is ambiguous ("1,234" after "12,5"); a value it does
  // not read is read in its own notation, and one that no notation reads is refused.
  return FNumberParser.ReadExact(value, format);
}

TDateTimeValue TSqlCreator::ParseDate(int index, std::string_view value) {
  const std::string& field = FieldNames().at(static_cast<std::size_t>(index));
  std::string format = FTableStruct->DateFormats().Value(field);
  // The detected format is written back into the structure, so later values and ConvertDate use
  // it. ConvertDateAt keeps the format copied at Prepare.
  if (format.empty()) {
    format = FTableStruct->DateParser().DetectValueFormat(value);
    FTableStruct->DateFormats().SetValue(field, format);
  }
  return FTableStruct->DateParser().ParseDateTime(value, format);
}

bool TSqlCreator::IsPlainForBinding(int index, std::string_view value) const {
  return FNumberFormats[static_cast<std::size_t>(index)] == TNumberFormat::nfNormal &&
         IsPlainNumber(value, true);
}

std::string TSqlCreator::ConvertDate(std::string_view fieldName, std::string_view value) {
  std::string text = FTableStruct->DateParser().ConvertValueText(
      value, FTableStruct->DateFormats().Value(fieldName));
  // The zone note needs the field's index, so it is found again from the name.
  if (FTableStruct->DateParser().LastZoneApplied())
    LogZoneOnce(IndexOfField(FieldNames(), fieldName));
  return text;
}

const std::string& TSqlCreator::ConvertDateAt(int index, std::string_view value) {
  const std::string& text = FTableStruct->DateParser().ConvertValueText(
      value, FDateFormatOf.at(static_cast<std::size_t>(index)));
  if (FTableStruct->DateParser().LastZoneApplied())
    LogZoneOnce(index);
  return text;
}

// A time read with its zone is stored as UTC, which the user must know to read it back: said
// once per field and run.
void TSqlCreator::LogZoneOnce(int index) {
  // An index of -1 from a failed name lookup, or any index before Prepare has sized FZoneLogged,
  // is ignored.
  if (index < 0 || static_cast<std::size_t>(index) >= FZoneLogged.size() ||
      FZoneLogged[static_cast<std::size_t>(index)])
    return;
  FZoneLogged[static_cast<std::size_t>(index)] = 1;
  const std::string text = "Field " + FieldNames()[static_cast<std::size_t>(index)] +
                           ": its values carry a time zone; they are stored as UTC.";
  TLog::GetLogger("Global").Debug(text);
  TLog::GetLogger("cmdline").Info(text);
}

std::string TSqlCreator::NumericLiteral(int index, std::string value) {
  // "'&" becomes "&" and line breaks become blanks before the value is judged. The null words are
  // matched trimmed and in any case, so " N/A " and "NaN" give null.
  value = LineBreaksToBlanks(ReplaceAll(value, "'&", "&"));
  const std::string w = LowerCase(Trim(value));
  if (w == "null" || w == "n/a" || w == "na" || w == "nan" || w.empty() || w == "-" || w == "--")
    return "null";
  std::string number = FormatNumber(index, value, "SQL");
  // Written bare into the statement: anything but a number would become SQL of its own.
  if (!IsSqlNumber(number))
    throw EConvertError("'" + value + "' is not a valid number");
  return number;
}

std::string TSqlCreator::ReplaceParamByLiteral(const std::string& statement, int index,
                                               std::string_view value) {
  const auto i = static_cast<std::size_t>(index);
  const std::string& field = FieldNames().at(i);
  std::string reference = ":" + GetParamName(index);
  // A value equal to the field's null marker becomes the text "null" and then takes the same
  // branch as any other value of the field.
  std::string v = IsNullMarkerAt(index, value) ? std::string("null") : std::string(value);
  std::string literal;
  if (FIsDate[i]) {
    v = LineBreaksToBlanks(ReplaceAll(v, "'&", "&"));
    const std::string w = LowerCase(Trim(FDBHelper->EscapeString(v)));
    // For a null date, the whole value expression of the field, such as a to-date function around
    // the parameter, is replaced by null, not only the parameter inside it.
    if (IsNullDate(w)) {
      reference = FValueExpressions[i];
      literal = "null";
    } else if (w != FDBHelper->GetNullDateText()) {
      // Escaped after the conversion, which may cut the value apart and so split an
      // apostrophe pair escaped before it.
      literal = "'" + FDBHelper->EscapeString(ConvertDate(field, v)) + "'";
    } else {
      // A value equal to the helper's null-date text also becomes null, but here only the
      // parameter reference is replaced.
      literal = "null";
    }
  } else if (FFieldTypes[i] == ftBoolean) {
    // Booleans are read as numbers. A database kind containing "postgres" gets True for anything
    // but "0". Other kinds get the integer itself, and a number that is not an integer raises
    // EConvertError.
    if (v.empty() || v == "null") {
      literal = "null";
    } else {
      const std::string number = FormatNumber(index, v, "SQL");
      if (PosText("postgres", FTableStruct->DBType()) != std::string::npos) {
        literal = number != "0" ? "True" : "False";
      } else {
        const auto n = TryStrToInt64(number);
        if (!n)
          throw EConvertError("'" + number + "' is not a valid integer value");
        literal = std::to_string(*n);
      }
    }
  } else if (FIsNumeric[i]) {
    literal = NumericLiteral(index, v);
  } else if (v == "null") {
    literal = "null";
  } else {
    literal = "'" + FDBHelper->EscapeString(ReplaceAll(v, "'&", "&")) + "'";
  }
  // Literals put in by earlier calls lie inside quotes, so replacing the next field's reference
  // cannot alter them.
  return ReplaceWholeReferences(statement, reference, literal);
}

void TSqlCreator::ReadSourceSampleForToFile(const std::vector<std::vector<std::string>>& samples) {
  FTableStruct->ReadSourceSampleForToFile(samples);
  // The date fields are taken again from the formats that the sample reading gave the structure.
  FDateFields = FTableStruct->DateFormats().Names();
}

void TSqlCreator::SetNumericFieldsByTypes(const TNameValueList& fieldTypes) {
  FTypeNumericFields.clear();
  static constexpr std::string_view kNumeric[] = {
      "ftSmallint", "ftInteger", "ftWord",    "ftFloat",    "ftCurrency",
      "ftBCD",      "ftFMTBcd",  "ftAutoInc", "ftLargeint", "ftShortint"};
  // The type names match in any case. ClassifyFields uses this list only when the structure has no
  // field types and the list names at least one field.
  for (std::size_t i = 0; i < fieldTypes.Count(); ++i)
    for (std::string_view type : kNumeric)
      if (SameText(fieldTypes.ValueAt(i), type))
        FTypeNumericFields.push_back(fieldTypes.NameAt(i));
}

}  // namespace lumbrix

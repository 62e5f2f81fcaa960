/*
 * Holds the table structure and infers date formats, numeric fields and field types from sample
 * rows. Each Read method finds a field's column by its position in FieldNames, checks that
 * position against the width of the first sample row, and asks the owned date parser to detect
 * formats. The local value tests trim the text, drop a sign and require from_chars to consume the
 * whole rest. Empty and "N/A" values are left out of every column test.
 */
#include "source/reader/TableStruct.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "base/Errors.h"
#include "base/Utf8.h"
#include "source/parsers/LocaleTexts.h"

namespace lumbrix {

namespace {

constexpr std::string_view kAutoDetect = "auto detect";
constexpr std::size_t kLongValueLength = 256;

// Drops an optional sign; false when nothing number-like follows it, which also keeps
// "inf", "nan" and a second sign out.
bool SplitSign(std::string_view& text, bool& negative) {
  negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  return !text.empty() && ((text.front() >= '0' && text.front() <= '9') || text.front() == '.');
}

// Whole text (blanks around it allowed) as a number with "." as decimal separator.
bool IsPointFloat(std::string_view text) {
  text = TrimView(text);
  bool negative;
  if (!SplitSign(text, negative)) {
    return false;
  }
  double value;
  // The sign was removed above, so from_chars sees only digits, dot and exponent; "1e3" passes,
  // while "1.5x" and "." alone fail.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

template <typename TInt>
bool IsWholeInteger(std::string_view text) {
  text = TrimView(text);
  bool negative;
  // A leading dot rules out ".5"; "1.0" fails later because from_chars stops at the dot and the
  // whole text is not consumed.
  if (!SplitSign(text, negative) || text.front() == '.') {
    return false;
  }
  // Parsed with its sign so that the most negative value still fits.
  std::string signedText = negative ? "-" : "";
  signedText += text;
  TInt value;
  const char* last = signedText.data() + signedText.size();
  // A value too large for the type gives result_out_of_range: "2147483648" fails as int32, while
  // "-2147483648" passes.
  const auto [end, error] = std::from_chars(signedText.data(), last, value);
  return error == std::errc() && end == last;
}

bool IsLocaleFloat(std::string_view text, const std::string& separator) {
  if (separator == ".") {
    return IsPointFloat(text);
  }
  // With a comma separator, any dot makes the text a non-number, so "1.234,5" fails while "1234,5"
  // is tested as "1234.5".
  if (text.find('.') != std::string_view::npos) {
    return false;
  }
  return IsPointFloat(ReplaceAll(text, separator, "."));
}

bool IsSkippedValue(std::string_view value) {
  return value.empty() || SameText(value, "N/A");
}

// True when every value of the column that is neither empty nor "N/A" passes, and at least
// one does.
template <typename TTest>
bool EveryValuePasses(const TSampleRows& samples, int index, TTest&& test) {
  if (samples.empty() || index < 0 || static_cast<std::size_t>(index) >= samples.front().size()) {
    return false;
  }
  bool any = false;
  for (const auto& row : samples) {
    // A row too short for this column is passed over, like an empty value.
    if (static_cast<std::size_t>(index) >= row.size() || IsSkippedValue(row[index])) {
      continue;
    }
    if (!test(std::string_view(row[index]))) {
      return false;
    }
    any = true;
  }
  return any;
}

int IndexOfText(const std::vector<std::string>& list, std::string_view name) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (SameText(list[i], name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int SampleWidth(const TSampleRows& samples) {
  // Every caller returns on empty samples before calling this, since front() needs at least one
  // row.
  return static_cast<int>(samples.front().size());
}

}  // namespace

// Starts with a plain parser, the same one SetDBType creates for an empty name.
TTableStruct::TTableStruct() : FDateParser(std::make_unique<TDateFormatParser>()) {}

TTableStruct::~TTableStruct() = default;

void TTableStruct::Clear() {
  FSchema.clear();
  FTableName.clear();
  FUpdateKey.clear();
  FLoadType = "Replace";
  FAllFieldNames.clear();
  FFieldDBTypes.Clear();
  FFieldTypes.clear();
  FDateFormats.Clear();
  FNullValues.Clear();
  FNumericFields.clear();
  FFieldNames.clear();
}

void TTableStruct::SetDBType(const std::string& name) {
  if (name == FDBType) {
    return;
  }
  // Created before anything changes: a kind without a parser leaves the structure as it was.
  std::unique_ptr<TDateFormatParser> parser =
      name.empty() ? std::make_unique<TDateFormatParser>() : CreateDateFormatParserOfKind(name);
  FDBType = name;
  FDateParser = std::move(parser);
}

TFieldType TTableStruct::FieldType(std::string_view name) const {
  const auto found = FFieldTypes.find(name);
  return found == FFieldTypes.end() ? ftUnknown : found->second;
}

void TTableStruct::SetFieldType(std::string_view name, TFieldType type) {
  // An existing entry under an equal name is replaced, not duplicated.
  FFieldTypes.insert_or_assign(std::string(name), type);
}

TNameValueList TTableStruct::GetFieldTypeNames() const {
  TNameValueList names;
  for (const std::string& name : FFieldNames) {
    const auto found = FFieldTypes.find(name);
    // A field with no inferred type is listed as ftString here, whereas FieldType gives ftUnknown
    // for it.
    names.Add(name, FieldTypeName(found == FFieldTypes.end() ? ftString : found->second));
  }
  return names;
}

bool TTableStruct::IsDateTimeField(std::string_view name) const {
  switch (FieldType(name)) {
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftTimeStampOffset:
      return true;
    default:
      return false;
  }
}

bool TTableStruct::NeedReadSourceSample() const {
  // A single "auto detect" entry is enough, even for a field that is not among FieldNames, which
  // ReadSourceSample then passes over.
  for (std::size_t i = 0; i < FDateFormats.Count(); ++i) {
    if (SameText(FDateFormats.ValueAt(i), kAutoDetect)) {
      return true;
    }
  }
  return false;
}

int TTableStruct::SampleColumnOf(std::string_view operation, const std::string& name, int index,
                                 int columnCount) const {
  // Only the upper bound is checked: with 4 sample columns index 3 passes and 4 raises; the index
  // itself is returned.
  if (index > columnCount - 1) {
    throw ELumbrixError("TTableStruct." + std::string(operation) + ", FieldName: " + name +
                        " FieldIndex: " + std::to_string(index) + " > " +
                        " Source Column Count: " + std::to_string(columnCount) + " - 1");
  }
  return index;
}

void TTableStruct::ReadSourceSample(const TSampleRows& samples) {
  // Without date formats or samples nothing changes, and the "auto detect" entries stay in place.
  if (FDateFormats.Empty() || samples.empty()) {
    return;
  }
  const int width = SampleWidth(samples);
  for (std::size_t i = 0; i < FDateFormats.Count(); ++i) {
    if (!SameText(FDateFormats.ValueAt(i), kAutoDetect)) {
      continue;
    }
    const std::string name = FDateFormats.NameAt(i);
    // The format list is keyed by name, so the column is taken from the name's position in
    // FieldNames: with the names A, B, C, a format for B reads column 1.
    const int index = IndexOfText(FFieldNames, name);
    if (index < 0) {
      continue;
    }
    SampleColumnOf("ReadSourceSample", name, index, width);
    // The write format detected over that column replaces the "auto detect" value of this field.
    FDateFormats.SetValue(name, FDateParser->DetectWriteFormat(samples, index));
  }
}

void TTableStruct::ReadSourceSampleForToFile(const TSampleRows& samples) {
  if (samples.empty()) {
    return;
  }
  // Both lists are rebuilt from the samples, dropping every entry set before, including formats
  // given by name.
  FDateFormats.Clear();
  FNumericFields.clear();
  const int width = SampleWidth(samples);
  for (const std::string& name : FFieldNames) {
    // IndexOfText returns the first position that holds the name, so two fields with the same name
    // both read the first one's column.
    const int index =
        SampleColumnOf("ReadSourceSampleForToFile", name, IndexOfText(FFieldNames, name), width);
    const std::string format = FDateParser->DetectColumnFormat(samples, index);
    // Date detection comes first, so a column recorded as a date is never also listed as numeric.
    if (IsUsableDateFormat(format)) {
      // The parser's translation of the format is stored, not the detector's own name for it.
      FDateFormats.SetValue(name, FDateParser->TranslateFormat(format));
    } else if (IsNumericColumn(samples, index)) {
      FNumericFields.push_back(name);
    }
  }
}

void TTableStruct::ReadSourceSampleForFieldTypes(const TSampleRows& samples) {
  // Every field starts as ftString so that it has a type even with no samples; try_emplace keeps
  // only the first of any repeated names.
  FFieldTypes.clear();
  for (const std::string& name : FFieldNames) {
    FFieldTypes.try_emplace(name, ftString);
  }
  if (samples.empty()) {
    return;
  }
  const int width = SampleWidth(samples);
  for (std::size_t i = 0; i < FFieldNames.size(); ++i) {
    const std::string& name = FFieldNames[i];
    const int index = SampleColumnOf("ReadSourceSampleForFieldTypes", name, int(i), width);
    TFieldType type = ftString;
    // The order decides the type: a long value makes memo before any date or number test, and a
    // column the date detector accepts is never typed integer, even when all its values are
    // digits.
    if (HasLongValue(samples, index)) {
      type = ftMemo;
    } else if (const std::string format = FDateParser->DetectColumnFormat(samples, index);
               IsUsableDateFormat(format)) {
      // Fractions of a second are looked for in the detector's name as well: a kind whose
      // translation upper-cases the name ("FF3") would otherwise never give a timestamp.
      const std::string translated = FDateParser->TranslateFormat(format);
      // Both searches are case-sensitive, so when "FF" is found in neither text the field becomes
      // ftDateTime.
      const bool fractions =
          translated.find("ff") != std::string::npos || format.find("ff") != std::string::npos;
      type = fractions ? ftTimeStamp : ftDateTime;
    } else if (IsIntegerColumn(samples, index)) {
      type = ftInteger;
    } else if (IsFloatColumn(samples, index)) {
      type = ftFloat;
    }
    FFieldTypes.insert_or_assign(name, type);
  }
}

bool TTableStruct::IsNumericColumn(const TSampleRows& samples, int index) {
  // The numeric test always uses a dot as the separator, unlike IsFloatColumn, which follows the
  // current locale.
  return EveryValuePasses(samples, index, IsPointFloat);
}

bool TTableStruct::IsIntegerColumn(const TSampleRows& samples, int index) {
  return EveryValuePasses(samples, index, IsWholeInteger<std::int32_t>);
}

bool TTableStruct::IsFloatColumn(const TSampleRows& samples, int index) {
  // Read once per call, then captured by reference for every sample value.
  const std::string separator = TLocaleTexts::Current().DecimalSeparator;
  return EveryValuePasses(samples, index, [&separator](std::string_view value) {
    // "12" passes under either separator; "1,5" passes only when the current separator is a comma.
    return IsLocaleFloat(value, separator) || IsWholeInteger<std::int64_t>(value);
  });
}

bool TTableStruct::HasLongValue(const TSampleRows& samples, int index) {
  // The same guard as the column tests, so an index beyond the first row never counts as long.
  if (samples.empty() || index < 0 || static_cast<std::size_t>(index) >= samples.front().size()) {
    return false;
  }
  for (const auto& row : samples) {
    // Bytes bound the characters from above: only a long enough text needs counting.
    if (static_cast<std::size_t>(index) < row.size() && row[index].size() >= kLongValueLength &&
        Utf8Length(row[index]) >= kLongValueLength) {
      return true;
    }
  }
  return false;
}

bool TTableStruct::IsUsableDateFormat(std::string_view format) {
  // The upper-cased copy catches "Cannot Detect" and any "Excel" format in every letter case,
  // while "yyyymm" and "yymmdd" are excluded only in lower case.
  const std::string upper = UpperCase(format);
  return upper != "CANNOT DETECT" && upper.find("EXCEL") == std::string::npos &&
         format != "yyyymm" && format != "yymmdd";
}

}  // namespace lumbrix

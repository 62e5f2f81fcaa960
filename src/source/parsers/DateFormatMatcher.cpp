/*
 * Proposes a date format for one column of sample rows, using a parser it fetches anew from the
 * given source on each call. MatchFormat is the entry point: it checks IsEnabled, then
 * IsDateField, then that a parser exists, and only then calls the virtual DetectFormat. The base
 * matcher is disabled and accepts no field, so it never proposes. The file matcher accepts every
 * field and filters what detection returns. The table matcher defers to its field test.
 */
#include "source/parsers/DateFormatMatcher.h"

#include "base/StrUtils.h"

namespace lumbrix {

TDateFormatMatcher::TDateFormatMatcher(TParserSource parserSource)
    : FParserSource(std::move(parserSource)) {}

TDateFormatMatcher::~TDateFormatMatcher() = default;

TDateFormatParser* TDateFormatMatcher::GetParser() const {
  // An empty source function gives no parser instead of throwing.
  return FParserSource ? FParserSource() : nullptr;
}

std::string TDateFormatMatcher::DetectFormat(int index, const TSampleRows& samples) {
  TDateFormatParser* parser = GetParser();
  return parser ? parser->DetectWriteFormat(samples, index) : std::string();
}

bool TDateFormatMatcher::IsEnabled() const {
  return false;
}

bool TDateFormatMatcher::IsDateField(std::string_view) const {
  return false;
}

std::string TDateFormatMatcher::MatchFormat(std::string_view fieldName, int index,
                                            const TSampleRows& samples) {
  // Each failed guard returns an empty string, which callers read as no proposal.
  if (!IsEnabled() || !IsDateField(fieldName) || !GetParser())
    return {};
  return DetectFormat(index, samples);
}

std::vector<std::string> TDateFormatMatcher::GetFormatNames() const {
  TDateFormatParser* parser = GetParser();
  return parser ? parser->GetFormatList() : std::vector<std::string>();
}

std::string TFileDateFormatMatcher::DetectFormat(int index, const TSampleRows& samples) {
  TDateFormatParser* parser = GetParser();
  if (!parser)
    return {};
  // Column detection keeps the result of the last non-empty sample in that column.
  const std::string format = parser->DetectColumnFormat(samples, index);
  // Spreadsheet serials and bare year-month numbers are too often plain numbers.
  if (SameText(format, "CANNOT DETECT") || UpperCase(format).find("EXCEL") != std::string::npos ||
      format == "yyyymm")
    return {};
  return parser->TranslateFormat(format);
}

bool TFileDateFormatMatcher::IsEnabled() const {
  return true;
}

bool TFileDateFormatMatcher::IsDateField(std::string_view) const {
  return true;
}

TTableDateFormatMatcher::TTableDateFormatMatcher(TParserSource parserSource,
                                                 TDateFieldTest isDateTimeField)
    : TDateFormatMatcher(std::move(parserSource)), FIsDateTimeField(std::move(isDateTimeField)) {}

bool TTableDateFormatMatcher::IsEnabled() const {
  return true;
}

bool TTableDateFormatMatcher::IsDateField(std::string_view fieldName) const {
  // An empty test function rejects every field instead of being called.
  return FIsDateTimeField && FIsDateTimeField(fieldName);
}

}  // namespace lumbrix

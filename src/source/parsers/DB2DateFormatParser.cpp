#include "source/parsers/DB2DateFormatParser.h"

#include <cctype>

#include "base/StrUtils.h"
#include "source/parsers/ConvertError.h"

namespace lumbrix {

namespace {

// Every non-overlapping run of exactly `n` "f" letters, from the left, becomes "FF<n>".
std::string ReplaceFractionRuns(std::string_view format, std::size_t n) {
  std::string result;
  result.reserve(format.size() + 4);
  std::size_t i = 0;
  while (i < format.size()) {
    if (i + n <= format.size() && format.substr(i, n).find_first_not_of('f') == std::string::npos) {
      result += "FF" + std::to_string(n);
      i += n;
    } else {
      result += format[i++];
    }
  }
  return result;
}

bool IsDigitAt(std::string_view text, std::size_t i) {
  return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

}  // namespace

std::string TDB2DateFormatParser::TranslateFormat(std::string_view format) const {
  std::string result(format);
  for (std::size_t n = 12; n >= 1; --n)
    result = ReplaceFractionRuns(result, n);
  return UpperCase(result);
}

const std::string& TDB2DateFormatParser::UtcFormat() {
  static const std::string format = "YYYY-MM-DD HH24:MI:SS.FF3";
  return format;
}

std::string TDB2DateFormatParser::GetSqlFormat(std::string_view format, std::string_view) const {
  // A value with a time zone is handed over as the UTC moment it names (AdjustValue), in one
  // notation whatever the source's; DB2's format texts have no element for a zone name.
  if (HasZoneName(format))
    return UtcFormat();
  std::string result(format);
  if (UpperCase(result).find("ISODATE") != std::string::npos)
    result = "yyyy-mm-ddThh24:mi:ss.fffTZR";
  result = TranslateFormat(result);
  result = ReplaceAll(result, UpperCase("Excel DateTime"), "YYYY-MM-DD HH24:MI:SS");
  result = ReplaceAll(result, UpperCase("Excel Date"), "YYYY-MM-DD");
  result = ReplaceAll(result, UpperCase("Excel Time"), "HH24:MI:SS");
  // Only the date/time separator: a "T" elsewhere may belong to a word of the format.
  result = ReplaceFirst(result, "DDTHH", "DD HH");
  if (result.ends_with('Z'))
    result.pop_back();
  return result;
}

void TDB2DateFormatParser::AdjustValue() {
  // Detected per value, or carrying a zone: the value is read here and handed over in a
  // notation the statement knows (a plain parameter takes ISO text; a zone format's
  // expression reads UtcFormat). A value that cannot be read is refused, not passed on for
  // the database to guess at.
  // A spreadsheet day count is converted already, into the notation of its own kind.
  const bool detected = IsDetectRequest(FRequestedFormat) && !IsExcelFormat(FFormat);
  if (detected || HasZoneName(FFormat)) {
    const auto parsed = TryParseDateTime(SourceValue(), FFormat);
    if (!parsed)
      throw EConvertError("'" + SourceValue() + "' is not a valid date and time" +
                          (detected ? std::string() : " for the format " + FRequestedFormat));
    FValue = detected && !LastZoneApplied() ? parsed->FormatIso() : parsed->FormatMilliseconds();
    return;
  }
  if (FAmPmFormats.contains(FFormat) ||
      (FFormat.find("AM") != std::string::npos && Translator().HasLocalAmPm(FValue))) {
    FAmPmFormats.insert(FFormat);
    FValue = Translator().TranslateAmPm(FValue);
  }
  if (FMonthFormats.contains(FFormat) || (UpperCase(FFormat).find("MON") != std::string::npos &&
                                          Translator().HasLocalMonthName(FValue))) {
    FMonthFormats.insert(FFormat);
    FValue = Translator().TranslateMonthNames(FValue);
  }
  // The date/time separator "T" (either case, between digits); a "T" inside a month or day
  // word stays.
  for (std::size_t i = 1; i + 1 < FValue.size(); ++i) {
    if ((FValue[i] == 'T' || FValue[i] == 't') && IsDigitAt(FValue, i - 1) &&
        IsDigitAt(FValue, i + 1)) {
      FValue[i] = ' ';
      break;
    }
  }
  if (FValue.ends_with('Z') || (FValue.ends_with('z') && IsDigitAt(FValue, FValue.size() - 2)))
    FValue.pop_back();
}

}  // namespace lumbrix

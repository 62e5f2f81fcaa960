#include "source/parsers/DB2DateFormatParser.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cctype>
#include <memory>

#include "base/StrUtils.h"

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

// The time zone offset at the end of a value: "+01:00", "-0500", "+1".
class TTimeZoneSuffix {
 public:
  static const TTimeZoneSuffix& Instance() {
    static const TTimeZoneSuffix suffix;
    return suffix;
  }

  // Offset and length of the offset text, or false when the value has none.
  bool Find(std::string_view value, std::size_t& start, std::size_t& length) const {
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(FCode, nullptr), &pcre2_match_data_free);
    if (!data)
      return false;
    const int rc = pcre2_match(FCode, reinterpret_cast<PCRE2_SPTR>(value.data()), value.size(), 0,
                               0, data.get(), nullptr);
    if (rc < 0)
      return false;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    start = ovector[0];
    length = ovector[1] - ovector[0];
    return true;
  }

 private:
  TTimeZoneSuffix() {
    static const char kPattern[] = R"([+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)";
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern), PCRE2_ZERO_TERMINATED,
                          PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &errorCode, &errorOffset, nullptr);
    if (FCode)
      pcre2_jit_compile(FCode, PCRE2_JIT_COMPLETE);
  }
  ~TTimeZoneSuffix() { pcre2_code_free(FCode); }

  pcre2_code* FCode = nullptr;
};

}  // namespace

std::string TDB2DateFormatParser::TranslateFormat(std::string_view format) const {
  std::string result(format);
  for (std::size_t n = 12; n >= 1; --n)
    result = ReplaceFractionRuns(result, n);
  return UpperCase(result);
}

std::string TDB2DateFormatParser::GetSqlFormat(std::string_view format, std::string_view) const {
  std::string result(format);
  if (UpperCase(result).find("ISODATE") != std::string::npos)
    result = "yyyy-mm-ddThh24:mi:ss.fffTZR";
  result = TranslateFormat(result);
  result = ReplaceAll(result, UpperCase("Excel DateTime"), "YYYY-MM-DD HH24:MI:SS");
  result = ReplaceAll(result, UpperCase("Excel Date"), "YYYY-MM-DD");
  result = ReplaceAll(result, UpperCase("Excel Time"), "HH24:MI:SS");
  result = ReplaceAll(result, " TZR", "");
  result = ReplaceAll(result, "TZR", "");
  result = ReplaceFirst(result, "T", " ");
  if (result.ends_with('Z'))
    result.pop_back();
  return result;
}

void TDB2DateFormatParser::AdjustValue() {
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
  if (FFormat.find("ISODate") != std::string::npos)
    FValue = IsoDateInnerText(FValue);
  if (FFormat.find("TZR") != std::string::npos || FFormat.find("ISODate") != std::string::npos)
    RemoveTimeZone();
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

void TDB2DateFormatParser::RemoveTimeZone() {
  std::size_t start = 0;
  std::size_t length = 0;
  if (TTimeZoneSuffix::Instance().Find(FValue, start, length))
    FValue.erase(start, length);
  if (FValue.ends_with("GMT"))
    FValue.resize(FValue.size() - 3);
  else if (FValue.ends_with("UTC"))
    FValue.resize(FValue.size() - 3);
}

}  // namespace lumbrix

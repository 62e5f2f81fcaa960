#pragma once

#include "source/parsers/DateFormatParser.h"

namespace lumbrix {

// Date parser of the DB2 kind: format names in the notation of TIMESTAMP_FORMAT
// ("YYYY-MM-DD HH24:MI:SS.FF3") and values rewritten into text that function reads
// (English month names and designators, a space between date and time). A value with a time
// zone becomes the UTC moment it names, in UtcFormat.
class TDB2DateFormatParser : public TDateFormatParser {
 public:
  TDB2DateFormatParser() = default;
  explicit TDB2DateFormatParser(const TLocaleTexts& locale) : TDateFormatParser(locale) {}

  // Runs of "f" become FF<n>, then the whole name is upper-cased.
  std::string TranslateFormat(std::string_view format) const override;
  std::string GetSqlFormat(std::string_view format, std::string_view fieldType = {}) const override;
  // "YYYY-MM-DD HH24:MI:SS.FF3": the format of every value that carried a time zone.
  static const std::string& UtcFormat();

 protected:
  void AdjustValue() override;
};

}  // namespace lumbrix

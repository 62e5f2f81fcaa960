#pragma once

#include <array>
#include <string>
#include <string_view>

#include "source/parsers/LocaleTexts.h"

namespace lumbrix {

// Maps the locale's abbreviated month names and AM/PM designators in a date text to the
// English ones the database's format functions read.
class TDateLocaleTranslator {
 public:
  explicit TDateLocaleTranslator(const TLocaleTexts& locale);

  // The value contains the locale's AM or PM designator (case-sensitive).
  bool HasLocalAmPm(std::string_view value) const;
  // The first local AM designator becomes "AM", then the first local PM designator "PM".
  std::string TranslateAmPm(std::string_view value) const;
  // The value contains any local month name (case-sensitive).
  bool HasLocalMonthName(std::string_view value) const;
  // For each month in order, the first occurrence of its local name becomes "jan", "feb"...
  std::string TranslateMonthNames(std::string_view value) const;
  // The word with local names translated, lower-cased, and the first English abbreviation of
  // each month replaced by the month's number: "Mar" gives "3", "March" gives "3ch".
  std::string MonthNumber(std::string_view word) const;

  static const std::array<std::string, 12>& EnglishMonths();

 private:
  std::array<std::string, 2> FAmPm;
  std::array<std::string, 12> FLocalMonths;
};

}  // namespace lumbrix

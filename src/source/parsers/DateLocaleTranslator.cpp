/*
 * Finds the locale's AM/PM designators and abbreviated month names in date text and rewrites them
 * into English. MonthNumber chains that translation with a lower-cased English lookup to turn a
 * month word into its number. The locale texts are copied in once at construction, and every other
 * method only reads them.
 */
#include "source/parsers/DateLocaleTranslator.h"

#include "base/StrUtils.h"

namespace lumbrix {

namespace {

// An empty designator or name (24-hour locales have no designators) is never "contained".
bool ContainsText(std::string_view value, const std::string& part) {
  return !part.empty() && value.find(part) != std::string_view::npos;
}

}  // namespace

TDateLocaleTranslator::TDateLocaleTranslator(const TLocaleTexts& locale)
    : FAmPm{locale.TimeAMString, locale.TimePMString}, FLocalMonths(locale.ShortMonthNames) {}

const std::array<std::string, 12>& TDateLocaleTranslator::EnglishMonths() {
  // These are lower case, so MonthNumber, which lower-cases its text first, matches them whatever
  // case the source used.
  static const std::array<std::string, 12> months{"jan", "feb", "mar", "apr", "may", "jun",
                                                  "jul", "aug", "sep", "oct", "nov", "dec"};
  return months;
}

bool TDateLocaleTranslator::HasLocalAmPm(std::string_view value) const {
  return ContainsText(value, FAmPm[0]) || ContainsText(value, FAmPm[1]);
}

std::string TDateLocaleTranslator::TranslateAmPm(std::string_view value) const {
  std::string result = ReplaceFirst(value, FAmPm[0], "AM");
  // The PM designator is searched for in the text after the AM one has been replaced.
  return ReplaceFirst(result, FAmPm[1], "PM");
}

bool TDateLocaleTranslator::HasLocalMonthName(std::string_view value) const {
  for (const std::string& month : FLocalMonths)
    if (ContainsText(value, month))
      return true;
  return false;
}

std::string TDateLocaleTranslator::TranslateMonthNames(std::string_view value) const {
  std::string result(value);
  // Each month's replacement searches text already rewritten for the earlier months.
  for (std::size_t i = 0; i < FLocalMonths.size(); ++i)
    result = ReplaceFirst(result, FLocalMonths[i], EnglishMonths()[i]);
  return result;
}

std::string TDateLocaleTranslator::MonthNumber(std::string_view word) const {
  std::string result = LowerCase(TranslateMonthNames(word));
  for (std::size_t i = 0; i < EnglishMonths().size(); ++i)
    result = ReplaceFirst(result, EnglishMonths()[i], std::to_string(i + 1));
  return result;
}

}  // namespace lumbrix

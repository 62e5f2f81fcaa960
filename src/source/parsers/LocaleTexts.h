#pragma once

#include <array>
#include <string>

namespace lumbrix {

// The locale texts the number and date parsers depend on. Parsers take a copy when they are
// created, so a parser keeps the texts it started with for its whole life.
struct TLocaleTexts {
  std::string DecimalSeparator = ".";
  // Abbreviated month names, January first, as the locale writes them ("Jan", "Mär", "janv.").
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Day-period designators for a morning and an afternoon time; empty in 24-hour locales.
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";

  // English month names and designators with the given decimal separator.
  static TLocaleTexts English(std::string decimalSeparator = ".");
  // The user's default locale (the environment's LC_ALL / LC_* / LANG), whatever locale the
  // process itself has selected; the "C" texts when that locale is not installed. A pinned
  // set (TScopedLocaleTexts) takes precedence.
  static TLocaleTexts Current();
  // The user's default locale, ignoring any pinned set.
  static TLocaleTexts FromSystem();
};

// Pins the texts that TLocaleTexts::Current returns while it lives, so tests of components
// that create parsers themselves do not depend on the machine's locale. Main thread only;
// scopes nest.
class TScopedLocaleTexts {
 public:
  explicit TScopedLocaleTexts(const TLocaleTexts& texts);
  ~TScopedLocaleTexts();
  TScopedLocaleTexts(const TScopedLocaleTexts&) = delete;
  TScopedLocaleTexts& operator=(const TScopedLocaleTexts&) = delete;

 private:
  TLocaleTexts FTexts;
  const TLocaleTexts* FPrevious;
};

}  // namespace lumbrix

#pragma once

#include <string>

namespace lumbrix {

// A calendar date and time of day, to the millisecond, without a time zone. Values made by
// Encode or FromDayCount are always valid (years 1 to 9999).
struct TDateTimeValue {
  int Year = 1900;
  int Month = 1;
  int Day = 1;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;

  // Throws EConvertError when the parts do not form a valid date and time.
  static TDateTimeValue Encode(int year, int month, int day, int hour, int minute, int second,
                               int millisecond);
  // A day count on the spreadsheet scale (day 0 is 1899-12-30, the fraction is the time of
  // day; for a negative count the time is the fraction's magnitude). Rounds to the
  // millisecond. Throws EConvertError outside years 1 to 9999 or for a count that is not
  // finite.
  static TDateTimeValue FromDayCount(double days);

  std::string FormatDate() const;      // yyyy-mm-dd
  std::string FormatTime() const;      // hh:nn:ss
  std::string FormatDateTime() const;  // yyyy-mm-dd hh:nn:ss
  // ISO 8601 text YYYY-MM-DD HH:MM:SS, with ".fff" when the milliseconds are not zero.
  std::string FormatIso() const;
  // Appends the FormatIso text: a converter that keeps one string for all its values writes
  // each date without allocating.
  void AppendIso(std::string& text) const;
  // YYYY-MM-DD HH:MM:SS.fff, the milliseconds always written.
  std::string FormatMilliseconds() const;
  // The same moment `minutes` later (earlier when negative). Throws EConvertError when the
  // result leaves years 1 to 9999.
  TDateTimeValue AddMinutes(int minutes) const;

  friend bool operator==(const TDateTimeValue&, const TDateTimeValue&) = default;
};

}  // namespace lumbrix

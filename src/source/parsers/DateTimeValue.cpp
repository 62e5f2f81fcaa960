/*
 * Builds, checks, shifts and formats calendar date-times on the proleptic Gregorian calendar, for
 * years 1 to 9999. Encode checks the parts directly. FromDayCount turns a spreadsheet day count
 * into a civil date through a days-since-1970 conversion. AddMinutes shifts with std::chrono and
 * checks the result again through Encode. All text output goes through shared appenders that write
 * zero-padded fixed-width fields, and they fall back to snprintf only for values too wide or
 * negative for their field.
 */
#include "source/parsers/DateTimeValue.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "source/parsers/ConvertError.h"

namespace lumbrix {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
// Days from 0001-01-01 to 1899-12-30, and from 1899-12-30 to 9999-12-31.
constexpr double kFirstDay = -693593.0;
// FromDayCount accepts counts in [kFirstDay, kLastDayEnd); the end bound is exclusive, so any time
// on the last day is in range.
constexpr double kLastDayEnd = 2958466.0;

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12; Encode's condition tests the month before reaching this call,
  // because || stops at the first true test.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 to a civil date and back (proleptic Gregorian calendar).
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  // Floor division, so a negative count falls into the era before rather than being rounded toward
  // zero.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

constexpr std::int64_t kUnixDayOfScaleZero = -25569;  // 1899-12-30

// Fixed-width fields written without printf: every date of an import is formatted once on
// its way to the database, and printf's format parsing showed up in profiles of that path.
void AppendPadded(std::string& text, int value, int width) {
  static constexpr int kLimit[] = {1, 10, 100, 1000, 10000};
  // kLimit[width] is the first value too wide for the field, e.g. 10000 for width 4. Negative or
  // wider values keep printf's zero padding, with a sign or extra digits.
  if (value < 0 || value >= kLimit[width]) {  // outside the calendar's ranges: as printf would
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%0*d", width, value);
    text += buffer;
    return;
  }
  char digits[4];
  for (int i = width - 1; i >= 0; --i, value /= 10)
    digits[i] = static_cast<char>('0' + value % 10);
  text.append(digits, static_cast<std::size_t>(width));
}

void AppendDate(std::string& text, const TDateTimeValue& value) {
  AppendPadded(text, value.Year, 4);
  text += '-';
  AppendPadded(text, value.Month, 2);
  text += '-';
  AppendPadded(text, value.Day, 2);
}

void AppendTime(std::string& text, const TDateTimeValue& value) {
  AppendPadded(text, value.Hour, 2);
  text += ':';
  AppendPadded(text, value.Minute, 2);
  text += ':';
  AppendPadded(text, value.Second, 2);
}

}  // namespace

TDateTimeValue TDateTimeValue::Encode(int year, int month, int day, int hour, int minute,
                                      int second, int millisecond) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    throw EConvertError("Invalid argument to date encode");
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    throw EConvertError("Invalid argument to time encode");
  return TDateTimeValue{year, month, day, hour, minute, second, millisecond};
}

TDateTimeValue TDateTimeValue::FromDayCount(double days) {
  if (!std::isfinite(days) || days < kFirstDay || days >= kLastDayEnd)
    throw EConvertError("Invalid argument to date encode");
  // Rounds the magnitude so both signs split the same way. 1.5 gives 129600000 ms, which is day 1
  // at 12:00:00 (1899-12-31). -1.25 gives day -1 at 06:00:00 (1899-12-29).
  const std::int64_t totalMs = std::llround(std::fabs(days) * kMsPerDay);
  std::int64_t wholeDays = totalMs / kMsPerDay;
  std::int64_t timeMs = totalMs % kMsPerDay;
  if (days < 0)
    wholeDays = -wholeDays;
  // Rounding can lift a count just below kLastDayEnd to a whole day past 9999-12-31, which the
  // first check let through.
  if (wholeDays >= static_cast<std::int64_t>(kLastDayEnd))
    throw EConvertError("Invalid argument to date encode");
  TDateTimeValue value;
  CivilFromDays(wholeDays + kUnixDayOfScaleZero, value.Year, value.Month, value.Day);
  value.Hour = static_cast<int>(timeMs / 3600000);
  timeMs %= 3600000;
  value.Minute = static_cast<int>(timeMs / 60000);
  timeMs %= 60000;
  value.Second = static_cast<int>(timeMs / 1000);
  value.Millisecond = static_cast<int>(timeMs % 1000);
  return value;
}

std::string TDateTimeValue::FormatDate() const {
  std::string text;
  AppendDate(text, *this);
  return text;
}

std::string TDateTimeValue::FormatTime() const {
  std::string text;
  AppendTime(text, *this);
  return text;
}

std::string TDateTimeValue::FormatDateTime() const {
  std::string text;
  text.reserve(23);
  AppendDate(text, *this);
  text += ' ';
  AppendTime(text, *this);
  return text;
}

std::string TDateTimeValue::FormatIso() const {
  std::string text;
  text.reserve(23);
  AppendIso(text);
  return text;
}

void TDateTimeValue::AppendIso(std::string& text) const {
  const bool inRange = Year >= 0 && Year <= 9999 && Month >= 0 && Month <= 99 && Day >= 0 &&
                       Day <= 99 && Hour >= 0 && Hour <= 99 && Minute >= 0 && Minute <= 99 &&
                       Second >= 0 && Second <= 99 && Millisecond >= 0 && Millisecond <= 999;
  // A field that is negative or too wide for the fixed buffer is written by the padded appenders
  // instead, which widen it as printf does.
  if (!inRange) {
    AppendDate(text, *this);
    text += ' ';
    AppendTime(text, *this);
    if (Millisecond != 0) {
      text += '.';
      AppendPadded(text, Millisecond, 3);
    }
    return;
  }
  // Every field fits its width: written into one buffer and appended at once.
  char buffer[23] = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0', ' ', '0',
                     '0', ':', '0', '0', ':', '0', '0', '.', '0', '0', '0'};
  // put writes width digits ending just before index end, least significant digit first. Month 3
  // at end 7 fills positions 5 and 6 with '0' and '3'.
  const auto put = [&buffer](std::size_t end, int value, int width) {
    for (int i = 0; i < width; ++i, value /= 10)
      buffer[end - 1 - static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
  };
  put(4, Year, 4);
  put(7, Month, 2);
  put(10, Day, 2);
  put(13, Hour, 2);
  put(16, Minute, 2);
  put(19, Second, 2);
  put(23, Millisecond, 3);
  // Nineteen characters drop the ".000" tail when the milliseconds are zero.
  text.append(buffer, Millisecond != 0 ? 23 : 19);
}

std::string TDateTimeValue::FormatMilliseconds() const {
  std::string text = FormatDateTime();
  text += '.';
  AppendPadded(text, Millisecond, 3);
  return text;
}

TDateTimeValue TDateTimeValue::AddMinutes(int minutes) const {
  using namespace std::chrono;
  const sys_days day = year_month_day{year{Year}, month{static_cast<unsigned>(Month)},
                                      std::chrono::day{static_cast<unsigned>(Day)}};
  const auto moment = day + hours{Hour} + std::chrono::minutes{Minute + minutes};
  // Uses floor rather than truncation, so a negative shift that crosses midnight lands on the
  // previous day: 00:10 minus 30 minutes gives 23:40 the day before.
  const sys_days shiftedDay = floor<days>(moment);
  const year_month_day date{shiftedDay};
  const hh_mm_ss<std::chrono::minutes> time{moment - shiftedDay};
  // Seconds and milliseconds pass through unchanged; Encode rejects a result outside years 1 to
  // 9999.
  return Encode(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                static_cast<int>(unsigned(date.day())), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), Second, Millisecond);
}

}  // namespace lumbrix

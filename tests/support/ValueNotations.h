#pragma once

// Numbers and dates written in the notations the program reads, each with the value it
// stands for: the generator of the fidelity property test and of its fuzz target. Header
// only, so that the fuzz target (which links the core alone) can use it too.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace lumbrix::test {

// A source member (its JSON text: a number literal or a quoted string) and the plain decimal
// text of the value it means.
struct TNumberSample {
  std::string Member;
  std::string Plain;
};

inline std::string PlainOf(std::int64_t units, int decimals) {
  const bool negative = units < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  std::string digits = std::to_string(magnitude);
  if (decimals > 0) {
    if (digits.size() <= static_cast<std::size_t>(decimals))
      digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
    while (digits.back() == '0')
      digits.pop_back();
    if (digits.back() == '.')
      digits.pop_back();
  }
  return (negative && digits != "0" ? "-" : "") + digits;
}

// Integer digits with `group` between groups of three.
inline std::string Grouped(const std::string& digits, char group) {
  std::string out;
  const std::size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out = digits.substr(0, first);
  for (std::size_t i = first; i < digits.size(); i += 3)
    out += group + digits.substr(i, 3);
  return out;
}

inline std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// `units` / 10^decimals written in notation `choice` (any number: taken modulo the count).
// Only notations that read unambiguously are used: a thousands separator stands beside a
// decimal mark or in two groups at least, so that neither reading could take it for the
// other.
inline TNumberSample WriteNumber(std::int64_t units, int decimals, unsigned choice) {
  const std::string plain = PlainOf(units, decimals);
  const bool negative = plain.starts_with('-');
  const std::string magnitude = negative ? plain.substr(1) : plain;
  const std::size_t point = magnitude.find('.');
  const std::string integer = magnitude.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : magnitude.substr(point + 1);
  const std::string sign = negative ? "-" : "";
  switch (choice % 12) {
    case 0:  // JSON number
      return {sign + magnitude, plain};
    case 1: {  // JSON number with an upper-case exponent: "1234E-2", "5E2"
      std::string digits = integer + fraction;
      int exponent = -static_cast<int>(fraction.size());
      while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back(), ++exponent;
      const std::size_t first = digits.find_first_not_of('0');
      digits = first == std::string::npos ? "0" : digits.substr(first);
      return {sign + digits + "E" + std::to_string(exponent), plain};
    }
    case 2:  // a plain string
      return {Quoted(plain), plain};
    case 3:  // a leading plus sign
      return {Quoted((negative ? "-" : "+") + magnitude), plain};
    case 4:  // accounting parentheses, or a trailing minus
      return {Quoted(negative ? "(" + magnitude + ")" : magnitude), plain};
    case 5:
      return {Quoted(magnitude + (negative ? "-" : "")), plain};
    case 6:  // thousands commas with a decimal point
      return {Quoted(sign + Grouped(integer, ',') + "." + (fraction.empty() ? "0" : fraction)),
              plain};
    case 7:  // decimal comma with thousands points
      return {Quoted(sign + Grouped(integer, '.') + "," + (fraction.empty() ? "0" : fraction)),
              plain};
    case 8:  // dollars
      return {
          Quoted(sign + "$" + Grouped(integer, ',') + "." + (fraction.empty() ? "00" : fraction)),
          plain};
    case 9:
      return {Quoted(sign + "US$" + magnitude), plain};
    case 10:  // constructor wrappers, for whole numbers
      if (fraction.empty())
        return {Quoted("NumberLong(\\\"" + plain + "\\\")"), plain};
      return {Quoted("'" + plain + "'"), plain};
    default:
      if (fraction.empty())
        return {Quoted("NumberInt(" + plain + ")"), plain};
      return {Quoted(" " + plain + " "), plain};
  }
}

// A date and time to the millisecond.
struct TMoment {
  int Year = 2000, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

inline int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The moment `minutes` later.
inline TMoment AddMinutes(TMoment m, int minutes) {
  int total = m.Hour * 60 + m.Minute + minutes;
  int dayShift = 0;
  while (total < 0)
    total += 1440, --dayShift;
  while (total >= 1440)
    total -= 1440, ++dayShift;
  m.Hour = total / 60;
  m.Minute = total % 60;
  for (; dayShift > 0; --dayShift) {
    if (++m.Day > DaysInMonth(m.Year, m.Month)) {
      m.Day = 1;
      if (++m.Month > 12)
        m.Month = 1, ++m.Year;
    }
  }
  for (; dayShift < 0; ++dayShift) {
    if (--m.Day < 1) {
      if (--m.Month < 1)
        m.Month = 12, --m.Year;
      m.Day = DaysInMonth(m.Year, m.Month);
    }
  }
  return m;
}

// "YYYY-MM-DD HH:MM:SS", with ".fff" when there are milliseconds: how the SQLite kind stores.
inline std::string IsoText(const TMoment& m) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", m.Year, m.Month, m.Day, m.Hour,
                m.Minute, m.Second);
  std::string result = text;
  if (m.Millisecond != 0) {
    std::snprintf(text, sizeof text, ".%03d", m.Millisecond);
    result += text;
  }
  return result;
}

// The moment written by a format name of the detector's notation ("dd/mon/yyyy:hh24:mi:ss
// TZR"), with the UTC moment it names. A zone offset is `offsetMinutes`. Formats this writer
// cannot write give an empty text.
struct TDateSample {
  std::string Text;
  TMoment Utc;
};

inline TDateSample WriteDate(const std::string& format, TMoment m, int offsetMinutes,
                             unsigned wordChoice) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  if (format.find("Excel") != std::string::npos || format == "ISODate")
    return {};
  const bool hasHour = format.find("hh") != std::string::npos;
  const bool hasMinute = format.find("mi") != std::string::npos;
  const bool hasSecond = format.find("ss") != std::string::npos;
  const bool hasDay = format.find("dd") != std::string::npos;
  const bool hasYear = format.find("yy") != std::string::npos;
  const bool twelveHour = format.find("AM") != std::string::npos;
  const bool zone = format.find("TZR") != std::string::npos;
  if (!hasYear)
    m.Year = 1900, m.Month = 1, m.Day = 1;
  if (!hasDay)
    m.Day = 1;
  if (!hasHour)
    m.Hour = 0;
  if (!hasMinute)
    m.Minute = 0;
  if (!hasSecond)
    m.Second = 0;
  std::size_t fractionDigits = 0;
  for (std::size_t i = 0; i < format.size(); ++i)
    if (format[i] == 'f')
      ++fractionDigits;
  if (fractionDigits == 0)
    m.Millisecond = 0;
  else if (fractionDigits < 3)
    m.Millisecond -= m.Millisecond % (fractionDigits == 1 ? 100 : 10);
  std::string out;
  char buffer[16];
  std::size_t i = 0;
  const auto two = [&](int v) {
    std::snprintf(buffer, sizeof buffer, "%02d", v);
    out += buffer;
  };
  while (i < format.size()) {
    const std::string rest = format.substr(i);
    if (rest.starts_with("yyyy")) {
      std::snprintf(buffer, sizeof buffer, "%04d", m.Year);
      out += buffer, i += 4;
    } else if (rest.starts_with("yy")) {
      two(m.Year % 100), i += 2;
    } else if (rest.starts_with("mm")) {
      two(m.Month), i += 2;
    } else if (rest.starts_with("dd")) {
      two(m.Day), i += 2;
    } else if (rest.starts_with("hh24")) {
      two(m.Hour), i += 4;
    } else if (rest.starts_with("hh")) {
      two(m.Hour % 12 == 0 ? 12 : m.Hour % 12), i += 2;
    } else if (rest.starts_with("mi")) {
      two(m.Minute), i += 2;
    } else if (rest.starts_with("ss")) {
      two(m.Second), i += 2;
    } else if (rest.starts_with("mon")) {
      out += kMonths[m.Month - 1], i += 3;
    } else if (rest.starts_with("dy")) {
      out += kDays[wordChoice % 7], i += 2;
    } else if (rest.starts_with("AM")) {
      out += m.Hour < 12 ? "AM" : "PM", i += 2;
    } else if (rest.starts_with("TZR")) {
      const int a = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
      std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', a / 60,
                    a % 60);
      out += buffer, i += 3;
    } else if (format[i] == 'f') {
      std::snprintf(buffer, sizeof buffer, "%03d", m.Millisecond);
      std::string digits = buffer;
      digits.resize(fractionDigits, '0');
      out += digits, i += fractionDigits;
    } else {
      out += format[i++];
    }
  }
  if (twelveHour && !hasHour)
    return {};
  return {out, zone ? AddMinutes(m, -offsetMinutes) : m};
}

}  // namespace lumbrix::test

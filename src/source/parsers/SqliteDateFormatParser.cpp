#include "source/parsers/SqliteDateFormatParser.h"

#include "source/parsers/ConvertError.h"

namespace lumbrix {

namespace {

// Reads `count` digits at `at` into `number`.
bool ReadDigits(std::string_view text, std::size_t& at, std::size_t count, int& number) {
  if (at + count > text.size())
    return false;
  number = 0;
  for (std::size_t end = at + count; at < end; ++at) {
    if (text[at] < '0' || text[at] > '9')
      return false;
    number = number * 10 + (text[at] - '0');
  }
  return true;
}

bool ReadSeparator(std::string_view text, std::size_t& at, char separator) {
  if (at >= text.size() || text[at] != separator)
    return false;
  ++at;
  return true;
}

// HH:MM, then optionally :SS and a fraction of any number of digits.
bool ReadTime(std::string_view text, std::size_t& at) {
  int hour = 0, minute = 0, second = 0;
  if (!ReadDigits(text, at, 2, hour) || !ReadSeparator(text, at, ':') ||
      !ReadDigits(text, at, 2, minute))
    return false;
  if (at < text.size() && text[at] == ':') {
    ++at;
    if (!ReadDigits(text, at, 2, second))
      return false;
    if (at < text.size() && text[at] == '.') {
      const std::size_t first = ++at;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
      if (at == first)
        return false;
    }
  }
  return hour <= 23 && minute <= 59 && second <= 59;
}

// "Z" or +HH:MM / -HH:MM, the zones SQLite's date functions read.
bool ReadZone(std::string_view text, std::size_t& at) {
  if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
    ++at;
    return true;
  }
  if (at >= text.size() || (text[at] != '+' && text[at] != '-'))
    return false;
  ++at;
  int hour = 0, minute = 0;
  return ReadDigits(text, at, 2, hour) && ReadSeparator(text, at, ':') &&
         ReadDigits(text, at, 2, minute) && hour <= 23 && minute <= 59;
}

bool IsCalendarDate(int year, int month, int day) {
  try {
    TDateTimeValue::Encode(year, month, day, 0, 0, 0, 0);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

// The ISO 8601 texts SQLite's date functions read, with a valid calendar date: YYYY-MM-DD,
// optionally followed (after "T" or a blank) by a time and a zone, or a time alone.
bool IsSqliteDateTimeText(std::string_view text) {
  std::size_t at = 0;
  if (text.size() > 2 && text[2] == ':')
    return ReadTime(text, at) && at == text.size();
  int year = 0, month = 0, day = 0;
  if (!ReadDigits(text, at, 4, year) || !ReadSeparator(text, at, '-') ||
      !ReadDigits(text, at, 2, month) || !ReadSeparator(text, at, '-') ||
      !ReadDigits(text, at, 2, day) || !IsCalendarDate(year, month, day))
    return false;
  if (at == text.size())
    return true;
  if (text[at] != 'T' && text[at] != ' ')
    return false;
  ++at;
  if (!ReadTime(text, at))
    return false;
  return at == text.size() || (ReadZone(text, at) && at == text.size());
}

}  // namespace

void TSqliteDateFormatParser::AdjustValue() {
  if (!IsKnownFormat(FFormat)) {
    // No format, or none detected for this record: the text is stored as it stands, which
    // SQLite reads as a date only in ISO form; any other text would sort and compare as no
    // date at all, where DB2 refuses it for a date column.
    const bool noFormat = TrimView(FRequestedFormat).empty() || IsDetectRequest(FRequestedFormat);
    if (noFormat && !IsSqliteDateTimeText(SourceValue()))
      throw EConvertError("'" + SourceValue() + "' is not a valid date and time");
    return;
  }
  const auto parsed = TryParseDateTime(SourceValue(), FFormat);
  if (!parsed)
    throw EConvertError("'" + SourceValue() + "' is not a valid date and time for the format " +
                        FRequestedFormat);
  FValue.clear();
  parsed->AppendIso(FValue);
}

}  // namespace lumbrix

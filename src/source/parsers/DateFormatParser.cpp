#include "source/parsers/DateFormatParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "base/DBKindNames.h"
#include "source/parsers/ConvertError.h"

namespace lumbrix {

enum class TDateFormatParser::TToken {
  None,
  Year4,
  Year2,
  MonthD,
  MonthD2,
  MonthW,
  Day,
  Day2,
  Hour,
  Minute,
  Second,
  Fraction,
  // Not in the vocabulary: the century group of "yyyymmdd" and a one-digit fraction.
  Century,
  SingleDigit,
};

struct TDateFormatParser::TParts {
  std::optional<int> Year, Month, Day, Hour, Minute, Second, Millisecond, Century;
  bool HourSeen = false;
  bool MinuteSeen = false;
  bool SecondSeen = false;
  // The offset from UTC written after the time ("+05:30", "GMT-0100"), in minutes.
  std::optional<int> ZoneHour;
  int ZoneMinute = 0;
  bool ZoneNegative = false;
  // A month word that names no month: the value is no date, not January.
  bool UnknownMonth = false;
};

namespace {

const char* const kExcelDateTime = "Excel DateTime";
const char* const kExcelDate = "Excel Date";
const char* const kExcelTime = "Excel Time";
const char* const kIsoDate = "ISODate";

// Every text the expression \([^\(]*\) finds in a pattern, in order: an opening parenthesis
// and, greedily, everything up to the last closing one before the next opening one.
std::vector<std::string_view> PatternFragments(std::string_view pattern) {
  std::vector<std::string_view> fragments;
  std::size_t pos = pattern.find('(');
  while (pos != std::string_view::npos) {
    const std::size_t next = pattern.find('(', pos + 1);
    const std::size_t regionEnd = next == std::string_view::npos ? pattern.size() : next;
    const std::size_t close = pattern.rfind(')', regionEnd - 1);
    if (close != std::string_view::npos && close > pos) {
      fragments.push_back(pattern.substr(pos, close - pos + 1));
      pos = pattern.find('(', close + 1);
    } else {
      pos = next;
    }
  }
  return fragments;
}

std::optional<int> ToInt(std::string_view text) {
  // The groups of a date are digits nearly always: those are read without the general
  // conversion, which trims and checks signs first.
  if (!text.empty() && text.size() <= 6 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int number = 0;
    for (const char c : text)
      number = number * 10 + (c - '0');
    return number;
  }
  const auto value = TryStrToInt64(text);
  if (!value || *value < -1000000 || *value > 1000000)
    return std::nullopt;
  return static_cast<int>(*value);
}

// Fraction digits as milliseconds: ".5" is 500, ".12" is 120, ".1234567" is 123.
std::optional<int> FractionMilliseconds(std::string_view digits) {
  if (digits.empty())
    return std::nullopt;
  std::string padded(digits.substr(0, 3));
  padded.resize(3, '0');
  return ToInt(padded);
}

// The hour of a twelve-hour clock on the twenty-four-hour one.
int DayPeriodHour(int hour, std::string_view value, std::string_view format) {
  if (PosText("PM", value) != std::string_view::npos)
    return hour < 12 ? hour + 12 : hour;
  if (format.find("AM") != std::string_view::npos &&
      PosText("AM", value) != std::string_view::npos && hour == 12)
    return 0;
  return hour;
}

}  // namespace

TDateFormatParser::TDateFormatParser() : TDateFormatParser(TLocaleTexts::Current()) {}

TDateFormatParser::TDateFormatParser(const TLocaleTexts& locale)
    : FTranslator(locale), FDecimalSeparator(locale.DecimalSeparator) {
  FTokens = {
      {R"((\d{4}))", TToken::Year4},
      {R"((\d{2}))", TToken::Year2},
      {R"((1[0-2]|0?[0-9]))", TToken::MonthD},
      {R"((1[0-2]|0[0-9]))", TToken::MonthD2},
      {R"(([^\d\s\-\\]*))", TToken::MonthW},
      {R"(([1|2][0-9]|3[0-1]|0?[0-9]))", TToken::Day},
      {R"(([1|2][0-9]|3[0-1]|0[0-9]))", TToken::Day2},
      {R"((2[0-4]|1[0-9]|0?[0-9]))", TToken::Hour},
      {R"(([0-5]?[0-9]))", TToken::Minute},
      {R"((0?[0-9]|[1-5][0-9]))", TToken::Second},
      {R"((\d{3}))", TToken::Fraction},
      {R"((\d{6}))", TToken::Fraction},
      {R"((\d{7}))", TToken::Fraction},
      {R"((\d{9}))", TToken::Fraction},
  };
  FEntryTokens.resize(FDetector.EntryCount());
  FEntryHasZone.resize(FDetector.EntryCount());
  FEntryShapes.reserve(FDetector.EntryCount());
  for (std::size_t i = 0; i < FDetector.EntryCount(); ++i)
    FEntryShapes.emplace_back(FDetector.Pattern(i));
  for (std::size_t i = 0; i < FDetector.EntryCount(); ++i)
    FEntryHasZone[i] = HasZoneName(FDetector.FormatName(i));
  for (std::size_t i = 0; i < FDetector.EntryCount(); ++i) {
    for (const std::string_view fragment : PatternFragments(FDetector.Pattern(i))) {
      TToken token = TToken::None;
      if (const auto found = FTokens.find(fragment); found != FTokens.end())
        token = found->second;
      else if (fragment == "(19|20)")
        token = TToken::Century;
      else if (fragment == R"((\d))")
        token = TToken::SingleDigit;
      FEntryTokens[i].push_back(token);
    }
  }
}

TDateFormatParser::~TDateFormatParser() = default;

const std::string& TDateFormatParser::AutoDetect() {
  static const std::string text = "Auto Detect";
  return text;
}

const std::string& TDateFormatParser::DetectPerRecord() {
  static const std::string text = "detect per record";
  return text;
}

void TDateFormatParser::ResetCaches() {
  FMonthFormats.clear();
  FAmPmFormats.clear();
}

std::string TDateFormatParser::DefaultFormat() const {
  return TranslateFormat("yyyy-mm-dd hh24:mi:ss");
}

std::string TDateFormatParser::DetectFormat(std::string_view value) {
  ResetCaches();
  return FDetector.DetectFormat(value);
}

std::string TDateFormatParser::DetectValueFormat(std::string_view value) {
  const std::string format = DetectFormat(value);
  if (SameText(format, "CANNOT DETECT"))
    return DefaultFormat();
  return TranslateFormat(format);
}

std::string TDateFormatParser::DetectColumnFormat(const TSampleRows& samples, int index) {
  std::string result = "CANNOT DETECT";
  if (samples.empty() || index < 0 || static_cast<std::size_t>(index) >= samples[0].size())
    return result;
  for (const auto& row : samples) {
    if (static_cast<std::size_t>(index) >= row.size() || row[index].empty())
      continue;
    result = DetectFormat(row[index]);
  }
  return result;
}

std::string TDateFormatParser::DetectWriteFormat(const TSampleRows& samples, int index) {
  const std::string defaultFormat = DefaultFormat();
  if (samples.empty() || index < 0 || static_cast<std::size_t>(index) >= samples[0].size())
    return defaultFormat;
  std::string result = defaultFormat;
  std::vector<std::string_view> values;
  std::vector<std::string> candidates;
  for (const auto& row : samples) {
    if (static_cast<std::size_t>(index) >= row.size())
      continue;
    const std::string& value = row[index];
    if (value.empty() || UpperCase(value) == "N/A")
      continue;
    result = DetectFormat(value);
    values.push_back(value);
    candidates.push_back(result);
  }
  // A format that reads every sample beats the last value's own: "13/03/2024" and then
  // "07/03/2024" are both day first, though the second alone reads month first. Among those
  // that read all, the detector's order decides, as it does for one value.
  const auto readsAll = [&](const std::string& format) {
    return std::all_of(values.begin(), values.end(), [&](std::string_view v) {
      try {
        return TryParseDateTime(v, format).has_value();
      } catch (const EConvertError&) {
        return false;
      }
    });
  };
  if (!values.empty() && !readsAll(result)) {
    std::sort(candidates.begin(), candidates.end(),
              [&](const std::string& a, const std::string& b) {
                return FDetector.IndexOfFormat(a) < FDetector.IndexOfFormat(b);
              });
    for (const std::string& candidate : candidates) {
      if (candidate != TDateFormatDetector::CannotDetect() && readsAll(candidate)) {
        result = candidate;
        break;
      }
    }
  }
  if (SameText(result, "Cannot Detect"))
    result = defaultFormat;
  if (result != defaultFormat)
    result = TranslateFormat(result);
  return result;
}

void TDateFormatParser::EnsureFormatNames() {
  if (FFormatNamesBuilt)
    return;
  FFormatNamesBuilt = true;
  LoadNativeFormats();
  FFormatList.push_back(AutoDetect());
  for (std::size_t i = 0; i < FDetector.EntryCount(); ++i) {
    const std::string& name = FDetector.FormatName(i);
    std::string translated = TranslateFormat(name);
    const auto [it, inserted] = FFormatNames.try_emplace(translated, name);
    if (inserted)
      FFormatList.push_back(std::move(translated));
    else
      it->second = name;
  }
}

const std::vector<std::string>& TDateFormatParser::GetFormatList() {
  EnsureFormatNames();
  return FFormatList;
}

const std::string& TDateFormatParser::ConvertValueText(std::string_view value,
                                                       std::string_view format) {
  FSourceValue = value;
  FValue = value;
  if (FValue.empty())
    return FValue;
  EnsureFormatNames();
  FRequestedFormat = format;
  FLastZoneApplied = false;
  bool native = false;
  bool excel = false;
  // A field left at "Auto Detect" (no sample resolved it) is detected value by value.
  if (IsDetectRequest(format)) {
    FFormat = DetectFormat(value);
    native = FNativeFormats.contains(FFormat);
    excel = !native && IsExcelFormat(FFormat);
  } else {
    FFormat = ResolveFormatName(format);
    native = FResolvedNative;
    excel = FResolvedExcel;
  }
  if (native)
    ConvertNativeValue();
  else if (excel)
    ConvertExcelValue();
  AdjustValue();
  return FValue;
}

// A column converts every value with the same format: the name looked up last is kept, which
// spares the case-insensitive search of the format names for each value.
const std::string& TDateFormatParser::ResolveFormatName(std::string_view format) {
  if (!FResolvedValid || format != FResolvedFrom) {
    const auto found = FFormatNames.find(format);
    FResolvedFormat = found != FFormatNames.end() ? found->second : std::string(format);
    FResolvedFrom = format;
    FResolvedValid = true;
    FResolvedNative = FNativeFormats.contains(FResolvedFormat);
    FResolvedExcel = !FResolvedNative && IsExcelFormat(FResolvedFormat);
  }
  return FResolvedFormat;
}

bool TDateFormatParser::IsExcelFormat(std::string_view format) const {
  return SameText(format, kExcelDateTime) || SameText(format, kExcelDate) ||
         SameText(format, kExcelTime);
}

// A day count written with "." is read in every locale (detection only admits "."), and with
// the locale's own separator as well. Anything else counts as 0.
double TDateFormatParser::ReadDayCount(std::string_view text) const {
  std::string number(TrimView(text));
  if (FDecimalSeparator.size() == 1 && FDecimalSeparator != ".")
    for (char& c : number)
      if (c == FDecimalSeparator[0])
        c = '.';
  std::string_view digits = number;
  if (digits.starts_with('+'))
    digits.remove_prefix(1);
  const std::string_view unsignedPart = digits.starts_with('-') ? digits.substr(1) : digits;
  if (unsignedPart.empty() ||
      !(std::isdigit(static_cast<unsigned char>(unsignedPart[0])) || unsignedPart[0] == '.'))
    return 0;
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size())
    return 0;
  return value;
}

bool TDateFormatParser::HasDecimalPoint(std::string_view text) const {
  return text.find('.') != std::string_view::npos ||
         (!FDecimalSeparator.empty() && text.find(FDecimalSeparator) != std::string_view::npos);
}

void TDateFormatParser::ConvertExcelValue() {
  const double days = ReadDayCount(FValue);
  if (days < 1)
    FValue = TDateTimeValue::FromDayCount(std::fabs(std::fmod(days, 1.0))).FormatTime();
  else if (HasDecimalPoint(FValue))
    FValue = TDateTimeValue::FromDayCount(days).FormatDateTime();
  else
    FValue = TDateTimeValue::FromDayCount(days).FormatDate();
}

TDateTimeValue TDateFormatParser::ParseExcelValue(std::string_view value,
                                                  std::string_view format) const {
  const double days = ReadDayCount(value);
  if (days < 1 || SameText(format, kExcelTime))
    return TDateTimeValue::FromDayCount(std::fabs(std::fmod(days, 1.0)));
  return TDateTimeValue::FromDayCount(days);
}

std::string TDateFormatParser::IsoDateInnerText(std::string_view value) {
  const std::size_t open = PosText("ISODate(\"", value);
  if (open == std::string_view::npos)
    return {};
  const std::string_view rest = value.substr(open + 9);
  return std::string(rest.substr(0, rest.find("\")")));
}

// The date inside ISODate("...") is read in its own notation.
std::optional<TDateTimeValue> TDateFormatParser::ParseIsoDateValue(std::string_view value) {
  const std::string inner = IsoDateInnerText(value);
  const std::string& format = FDetector.DetectFormat(inner);
  if (inner.empty() || format == kIsoDate || format == TDateFormatDetector::CannotDetect())
    return std::nullopt;
  return TryParseDateTime(inner, format);
}

std::optional<int> TDateFormatParser::MonthFromWord(std::string_view word) const {
  if (const auto number = ToInt(FTranslator.MonthNumber(word));
      number && *number >= 1 && *number <= 12)
    return number;
  // A full name ("March", "Sept.") still begins with its abbreviation.
  const std::string lower = LowerCase(FTranslator.TranslateMonthNames(word));
  const auto& english = TDateLocaleTranslator::EnglishMonths();
  for (std::size_t i = 0; i < english.size(); ++i)
    if (lower.starts_with(english[i]))
      return static_cast<int>(i + 1);
  return std::nullopt;
}

void TDateFormatParser::ReadGroup(TToken token, std::string_view text, TParts& parts) const {
  switch (token) {
    case TToken::Year4:
      parts.Year = ToInt(text);
      break;
    case TToken::Year2:
      // After the seconds, two digits are a fraction, not a year.
      if (parts.SecondSeen) {
        parts.Millisecond = FractionMilliseconds(text);
      } else if (const auto digits = ToInt(text)) {
        parts.Year = (parts.Century ? *parts.Century * 100 : 2000) + *digits;
      } else {
        parts.Year.reset();
      }
      break;
    case TToken::Century:
      parts.Century = ToInt(text);
      break;
    case TToken::MonthD:
    case TToken::MonthD2:
      parts.Month = ToInt(text);
      break;
    case TToken::MonthW:
      parts.Month = MonthFromWord(text);
      parts.UnknownMonth = !parts.Month;
      break;
    case TToken::Day:
    case TToken::Day2:
      parts.Day = ToInt(text);
      break;
    case TToken::Hour:
      // The second hour of a pattern is the zone offset's.
      if (!parts.HourSeen)
        parts.Hour = ToInt(text);
      else
        parts.ZoneHour = ToInt(text);
      parts.HourSeen = true;
      break;
    case TToken::Minute:
      if (!parts.MinuteSeen)
        parts.Minute = ToInt(text);
      else if (parts.ZoneHour)
        parts.ZoneMinute = ToInt(text).value_or(0);
      parts.MinuteSeen = true;
      break;
    case TToken::Second:
      parts.Second = ToInt(text);
      parts.SecondSeen = true;
      break;
    case TToken::Fraction:
      parts.Millisecond = FractionMilliseconds(text);
      break;
    case TToken::SingleDigit:
      if (parts.SecondSeen)
        parts.Millisecond = FractionMilliseconds(text);
      break;
    case TToken::None:
      break;
  }
}

TDateTimeValue TDateFormatParser::ParseDateTime(std::string_view value, std::string_view format) {
  FLastZoneApplied = false;
  return TryParseDateTime(value, format).value_or(TDateTimeValue());
}

bool TDateFormatParser::IsKnownFormat(std::string_view format) {
  return ClassifyFormat(format).Class != TFormatClass::Unknown;
}

// Every value of a column is read with the same format, so the name classified last is kept:
// it spares the case-insensitive comparisons and look-ups for each value.
const TDateFormatParser::TFormatKind& TDateFormatParser::ClassifyFormat(std::string_view format) {
  if (FClassifiedValid && format == FClassifiedFrom)
    return FClassified;
  TFormatKind kind;
  if (IsExcelFormat(format)) {
    kind.Class = TFormatClass::Excel;
  } else if (SameText(format, kIsoDate)) {
    kind.Class = TFormatClass::IsoDate;
  } else if ((kind.Entry = FDetector.IndexOfFormat(format)) >= 0) {
    kind.Class = TFormatClass::Entry;
  } else {
    // A translated name ("YYYY-MM-DD HH24:MI:SS.FF3") is read by the pattern it stands for.
    EnsureFormatNames();
    if (const auto found = FFormatNames.find(format); found != FFormatNames.end()) {
      kind.Entry = FDetector.IndexOfFormat(found->second);
      kind.Class = kind.Entry >= 0 ? TFormatClass::Entry : TFormatClass::NamedOnly;
    }
  }
  FClassifiedFrom = format;
  FClassified = kind;
  FClassifiedValid = true;
  return FClassified;
}

std::optional<TDateTimeValue> TDateFormatParser::TryParseDateTime(std::string_view value,
                                                                  std::string_view format) {
  const TFormatKind kind = ClassifyFormat(format);
  if (kind.Class == TFormatClass::Excel)
    return ParseExcelValue(value, format);
  if (kind.Class == TFormatClass::IsoDate)
    return ParseIsoDateValue(value);
  if (kind.Class != TFormatClass::Entry)
    return std::nullopt;
  const auto index = static_cast<std::size_t>(kind.Entry);
  // Detection reads values trimmed, unquoted and in upper case; a value it recognised that
  // way is read the same way here.
  std::string subject;
  const bool shaped = FEntryShapes[index].Read(value, FGroups);
  if (!shaped && !FDetector.MatchEntry(index, value, &FGroups)) {
    subject = TDateFormatDetector::DetectionSubject(value);
    if (!FDetector.MatchEntry(index, subject, &FGroups))
      return std::nullopt;
  }
  const std::string_view matched = subject.empty() ? value : std::string_view(subject);
  TParts parts;
  const auto& tokens = FEntryTokens[index];
  for (std::size_t i = 0; i < tokens.size() && i < FGroups.size(); ++i) {
    if (!FGroups[i])
      continue;
    const bool zoneHour = tokens[i] == TToken::Hour && parts.HourSeen;
    ReadGroup(tokens[i], TrimView(*FGroups[i]), parts);
    // The offset's sign stands right before its hours and takes no group of its own.
    if (zoneHour && FGroups[i]->data() > matched.data())
      parts.ZoneNegative = FGroups[i]->data()[-1] == '-';
  }
  if (parts.UnknownMonth)
    return std::nullopt;
  FLastZoneApplied = parts.ZoneHour.has_value() || FEntryHasZone[index];

  int hour = parts.Hour.value_or(0);
  // A value read by its shape is digits and separators: it names no half of the day.
  if (!shaped)
    hour = DayPeriodHour(hour, value, format);
  const TDateTimeValue local = TDateTimeValue::Encode(
      parts.Year.value_or(1900), parts.Month.value_or(1), parts.Day.value_or(1), hour,
      parts.Minute.value_or(0), parts.Second.value_or(0), parts.Millisecond.value_or(0));
  if (!parts.ZoneHour)
    return local;
  // The moment the value names, as UTC.
  const int offset = *parts.ZoneHour * 60 + parts.ZoneMinute;
  return local.AddMinutes(parts.ZoneNegative ? offset : -offset);
}

bool TDateFormatParser::HasZoneName(std::string_view format) {
  return PosText("TZR", format) != std::string_view::npos ||
         PosText("UTC", format) != std::string_view::npos ||
         PosText("GMT", format) != std::string_view::npos ||
         PosText(kIsoDate, format) != std::string_view::npos;
}

bool TDateFormatParser::IsDetectRequest(std::string_view format) {
  return SameText(TrimView(format), DetectPerRecord()) || SameText(TrimView(format), AutoDetect());
}

std::string TDateFormatParser::TranslateFormat(std::string_view format) const {
  return std::string(format);
}

std::string TDateFormatParser::GetSqlFormat(std::string_view format, std::string_view) const {
  return std::string(format);
}

std::unique_ptr<TDateFormatParser> CreateDateFormatParserOfKind(std::string_view dbType) {
  if (dbType.empty())
    return std::make_unique<TDateFormatParser>();
  return TRttiUtil::CheckedCast<TDateFormatParser>(
      TRttiUtil::CreateObject(GetDBClassName(dbType, "DateFormatParser")));
}

}  // namespace lumbrix

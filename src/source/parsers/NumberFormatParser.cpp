#include "source/parsers/NumberFormatParser.h"

#include <charconv>

#include "base/StrUtils.h"
#include "source/parsers/ConvertError.h"

namespace lumbrix {

namespace {

bool IsBooleanWord(std::string_view lower) {
  return lower == "true" || lower == "false" || lower == "y" || lower == "n" || lower == "yes" ||
         lower == "no" || lower == "是" || lower == "否";
}

bool IsTrueWord(std::string_view lower) {
  return lower == "true" || lower == "y" || lower == "yes" || lower == "是";
}

bool IsUpperHexText(std::string_view text) {
  bool hasLetter = false;
  for (char c : text) {
    if (c >= 'A' && c <= 'F')
      hasLetter = true;
    else if (c < '0' || c > '9')
      return false;
  }
  return hasLetter;
}

// The exact decimal value. Sixteen hex digits can exceed what a double holds exactly, and an
// identifier written in hex must not lose its low digits, so no floating-point step is taken.
std::string HexToDecimal(std::string_view text) {
  std::size_t start = text.find_first_not_of('0');
  std::string_view digits = start == std::string_view::npos ? "0" : text.substr(start);
  if (digits.size() > 16)
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  std::uint64_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return std::to_string(value);
}

std::string RemoveChars(std::string_view text, char c) {
  std::string result;
  result.reserve(text.size());
  for (char ch : text)
    if (ch != c)
      result += ch;
  return result;
}

std::string ReplaceChars(std::string_view text, char from, std::string_view to) {
  std::string result;
  result.reserve(text.size());
  for (char ch : text) {
    if (ch == from)
      result += to;
    else
      result += ch;
  }
  return result;
}

std::string TextBetweenWrapper(std::string_view text, std::string_view opening) {
  return std::string(RemoveTrailingChar(TextAfter(text, opening), ')'));
}

}  // namespace

std::string NumberFormatName(TNumberFormat format) {
  switch (format) {
    case TNumberFormat::nfUndefined:
      return "nfUndefined";
    case TNumberFormat::nfNethedland:
      return "nfNethedland";
    case TNumberFormat::nfBoolean:
      return "nfBoolean";
    case TNumberFormat::nfHex:
      return "nfHex";
    case TNumberFormat::nfDollar:
      return "nfDollar";
    case TNumberFormat::nfNumberInt:
      return "nfNumberInt";
    case TNumberFormat::nfNumberLong:
      return "nfNumberLong";
    case TNumberFormat::nfNormal:
      return "nfNormal";
  }
  return "nfUndefined";
}

TNumberFormatParser::TNumberFormatParser() : TNumberFormatParser(TLocaleTexts::Current()) {}

TNumberFormatParser::TNumberFormatParser(const TLocaleTexts& locale)
    : FDecimalSeparator(locale.DecimalSeparator) {}

// A decimal comma: "12,5", "0,125", "1,234.5", or a trailing minus sign. Three digits after
// a single comma read as a thousands group unless the text is "0,xxx" or the locale itself
// writes decimal commas.
bool TNumberFormatParser::IsNetherlandsNotation(std::string_view text) const {
  if (!text.empty() && text.back() == '-')
    return true;
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos)
    return false;
  const std::string_view after = text.substr(comma + 1);
  if (after.size() == 3)
    return text.substr(0, comma) == "0" || FDecimalSeparator == ",";
  return after.find(',') == std::string_view::npos;
}

TNumberFormat TNumberFormatParser::DetectFormat(std::string_view text) const {
  if (IsNetherlandsNotation(text))
    return TNumberFormat::nfNethedland;
  const std::string_view trimmed = TrimView(text);
  if (IsBooleanWord(LowerCase(trimmed)))
    return TNumberFormat::nfBoolean;
  if (IsUpperHexText(text))
    return TNumberFormat::nfHex;
  if (trimmed.starts_with("$") || trimmed.starts_with("US$"))
    return TNumberFormat::nfDollar;
  if (trimmed.starts_with("NumberInt"))
    return TNumberFormat::nfNumberInt;
  if (trimmed.starts_with("NumberLong"))
    return TNumberFormat::nfNumberLong;
  return TNumberFormat::nfNormal;
}

std::string TNumberFormatParser::Normalize(std::string_view text, TNumberFormat format,
                                           std::string_view target) const {
  const bool forParameter = target == "DB";
  const bool localeComma = FDecimalSeparator == ",";
  std::string result(text);
  switch (format) {
    case TNumberFormat::nfNethedland:
      // The sign moves to the front for every target: "150-" is no number in any locale.
      if (!result.empty() && result.back() == '-')
        result = "-" + std::string(TextBefore(result, "-"));
      if (!(forParameter && localeComma))
        result = ReplaceChars(RemoveChars(result, '.'), ',', ".");
      break;
    case TNumberFormat::nfBoolean:
      result = IsTrueWord(LowerCase(TrimView(text))) ? "1" : "0";
      break;
    case TNumberFormat::nfHex:
      result = HexToDecimal(text);
      break;
    case TNumberFormat::nfDollar:
      result = std::string(TextAfter(text, "$"));
      break;
    case TNumberFormat::nfNumberInt:
      result = TextBetweenWrapper(text, "NumberInt(");
      break;
    case TNumberFormat::nfNumberLong:
      result = TextBetweenWrapper(text, "NumberLong(");
      break;
    case TNumberFormat::nfNormal:
    case TNumberFormat::nfUndefined:
      if (forParameter && localeComma)
        result = ReplaceChars(result, '.', ",");
      else
        result = RemoveChars(result, ',');
      break;
  }
  if (forParameter && !FDecimalSeparator.empty() && !localeComma)
    result = ReplaceChars(result, '.', FDecimalSeparator);
  if (result.starts_with('\''))
    result = UnquoteText(result, '\'');
  if (result.starts_with('"'))
    result = UnquoteText(result, '"');
  return Trim(result);
}

}  // namespace lumbrix

/*
 * Recognises numeric text in several notations and turns it into plain decimal text. SplitSign
 * strips quotes and at most one sign, leaving the body. DetectFormat picks a notation from that
 * body by checks taken in a fixed order. ReadAs reads the body with the matching reader and puts
 * the sign back. ReadExact tries the column's notation and then the text's own. Normalize is a
 * separate path that rewrites the text for SQL or for a bound parameter, using the locale's
 * decimal separator.
 */
#include "source/parsers/NumberFormatParser.h"

#include <charconv>
#include <cstdint>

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

// Only digits and A–F count, and at least one letter must appear, so "123", "ff" and the empty
// text are not hex.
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
  // Leading zeros do not count toward the 16-digit limit: "00000000000000FF" becomes "FF" and then
  // "255". An all-zero text becomes "0".
  std::size_t start = text.find_first_not_of('0');
  std::string_view digits = start == std::string_view::npos ? "0" : text.substr(start);
  // More than 16 significant hex digits cannot fit in 64 bits.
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

// A numeric text taken apart: the text of its notation and the sign written around it.
struct TSignedBody {
  // A view into the caller's text, valid only while that text lives.
  std::string_view Body;
  bool Negative = false;
};

// The quotes of a number that was a string inside a string ('12.5', "12.5") go.
std::string_view StripQuotes(std::string_view text) {
  std::string_view t = TrimView(text);
  // Only a matching pair is removed: "'12.5'" gives "12.5", while "'12.5\"" stays as it is.
  if (t.size() >= 2 && (t.front() == '\'' || t.front() == '"') && t.back() == t.front())
    t = TrimView(t.substr(1, t.size() - 2));
  return t;
}

// One sign at most: a leading "+" or "-", a trailing "-", or accounting parentheses.
std::optional<TSignedBody> SplitSign(std::string_view text) {
  TSignedBody result;
  std::string_view t = StripQuotes(text);
  bool signed_ = false;
  // "(42)" is -42. A second sign after the parentheses, as in "(-42)" or "(42-)", makes the text
  // unreadable.
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    result.Negative = true;
    signed_ = true;
    t = TrimView(t.substr(1, t.size() - 2));
  }
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    if (signed_)
      return std::nullopt;
    result.Negative = t.front() == '-';
    signed_ = true;
    t.remove_prefix(1);
  } else if (t.size() > 1 && t.back() == '-') {
    if (signed_)
      return std::nullopt;
    result.Negative = true;
    t.remove_suffix(1);
  }
  // A sign with nothing to apply to, such as "()" or "+", is no number.
  if (t.empty())
    return std::nullopt;
  result.Body = t;
  return result;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Caps the zero padding: "1e1001" is rejected rather than expanded into more than a thousand
// digits.
constexpr long kMaxExponent = 1000;

// Digits with `group` between groups of three (the first of one to three digits), `point`
// before the fraction, and, when allowed, an exponent. The result is the plain decimal text
// without sign; nothing when the body is no such number.
std::optional<std::string> ReadDecimal(std::string_view body, char group, char point,
                                       bool allowExponent) {
  std::string digits;
  digits.reserve(body.size());
  std::size_t i = 0;
  // Counts the digits before the first group mark, which must number one to three.
  std::size_t run = 0;
  while (i < body.size() && IsDigit(body[i]))
    digits += body[i++], ++run;
  // Every group after the first needs exactly three digits: "1,234,567" reads, while "12,34" and
  // ",123" do not.
  if (i < body.size() && body[i] == group) {
    if (run == 0 || run > 3)
      return std::nullopt;
    while (i < body.size() && body[i] == group) {
      ++i;
      std::size_t n = 0;
      while (i < body.size() && IsDigit(body[i]))
        digits += body[i++], ++n;
      if (n != 3)
        return std::nullopt;
    }
  }
  // Integer digits only; the decimal point is placed by this count plus the exponent.
  const std::size_t intCount = digits.size();
  if (i < body.size() && body[i] == point) {
    ++i;
    while (i < body.size() && IsDigit(body[i]))
      digits += body[i++];
  }
  // ".5" and "5." read, but "." alone does not.
  if (digits.empty())
    return std::nullopt;
  long exponent = 0;
  if (allowExponent && i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-'))
      negative = body[i++] == '-';
    const std::size_t from = i;
    while (i < body.size() && IsDigit(body[i])) {
      exponent = exponent * 10 + (body[i++] - '0');
      if (exponent > kMaxExponent)
        return std::nullopt;
    }
    if (i == from)
      return std::nullopt;
    if (negative)
      exponent = -exponent;
  }
  // Any leftover character rejects the whole text, as in "12abc" or "1.2.3".
  if (i != body.size())
    return std::nullopt;
  // The decimal point moves by the exponent; zeros fill the gap on either side.
  const long pointAt = static_cast<long>(intCount) + exponent;
  std::string integer;
  std::string fraction;
  if (pointAt <= 0) {
    fraction.assign(static_cast<std::size_t>(-pointAt), '0');
    fraction += digits;
  } else if (static_cast<std::size_t>(pointAt) >= digits.size()) {
    integer = digits;
    integer.append(static_cast<std::size_t>(pointAt) - digits.size(), '0');
  } else {
    integer = digits.substr(0, static_cast<std::size_t>(pointAt));
    fraction = digits.substr(static_cast<std::size_t>(pointAt));
  }
  // Leading integer zeros and trailing fraction zeros go: "1,234.50" gives "1234.5", and "000.000"
  // gives "0".
  const std::size_t firstDigit = integer.find_first_not_of('0');
  integer = firstDigit == std::string::npos ? "0" : integer.substr(firstDigit);
  const std::size_t lastDigit = fraction.find_last_not_of('0');
  fraction.resize(lastDigit == std::string::npos ? 0 : lastDigit + 1);
  return fraction.empty() ? integer : integer + "." + fraction;
}

std::optional<std::string> ReadHex(std::string_view body) {
  if (body.empty())
    return std::nullopt;
  // Only uppercase hex is read, matching IsUpperHexText.
  for (char c : body)
    if (!IsDigit(c) && (c < 'A' || c > 'F'))
      return std::nullopt;
  try {
    // Turns the 64-bit overflow exception into "nothing" for the optional-returning readers.
    return HexToDecimal(body);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

// NumberInt(42), NumberLong("42"): a whole number inside the constructor's parentheses.
std::optional<std::string> ReadWrapped(std::string_view body, std::string_view opening) {
  if (!body.starts_with(opening) || !body.ends_with(')'))
    return std::nullopt;
  // The inner text goes through SplitSign, so NumberLong("42") loses its quotes and NumberInt(-7)
  // keeps its sign.
  const auto inner = SplitSign(body.substr(opening.size(), body.size() - opening.size() - 1));
  if (!inner)
    return std::nullopt;
  auto number = ReadDecimal(inner->Body, ',', '.', false);
  // Grouping commas are allowed, but a fraction or an exponent is not.
  if (!number || number->find('.') != std::string::npos)
    return std::nullopt;
  if (inner->Negative && *number != "0")
    *number = "-" + *number;
  return number;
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
  // Reached only for a value outside the named enumerators.
  return "nfUndefined";
}

// The texts are copied at construction, so later pinning or locale changes do not affect this
// parser.
TNumberFormatParser::TNumberFormatParser() : TNumberFormatParser(TLocaleTexts::Current()) {}

TNumberFormatParser::TNumberFormatParser(const TLocaleTexts& locale)
    : FDecimalSeparator(locale.DecimalSeparator) {}

// A decimal comma: "12,5", "0,125", "1.234,5". With both marks the later one is the decimal
// point, so "1,234.5" is a thousands comma. Three digits after a single comma read as a
// thousands group unless the text is "0,xxx" or the locale itself writes decimal commas.
bool TNumberFormatParser::IsNetherlandsNotation(std::string_view text) const {
  // The first comma, but the last point.
  const std::size_t comma = text.find(',');
  const std::size_t point = text.rfind('.');
  if (comma != std::string_view::npos && point != std::string_view::npos)
    return text.rfind(',') > point;
  if (comma == std::string_view::npos)
    return false;
  const std::string_view after = text.substr(comma + 1);
  // A single comma followed by three digits: "0,125" counts as Netherlands notation, and "1,234"
  // counts only when the locale's separator is ",".
  if (after.size() == 3)
    return text.substr(0, comma) == "0" || FDecimalSeparator == ",";
  // "12,5" and "12,50" count as Netherlands notation; "1,234,567" does not, because a second comma
  // follows.
  return after.find(',') == std::string_view::npos;
}

// The notation is told by the number itself, not by the sign written around it: "150-" and
// "(1,234.50)" are read as their bodies are.
TNumberFormat TNumberFormatParser::DetectFormat(std::string_view text) const {
  const auto split = SplitSign(text);
  return DetectBodyFormat(split ? split->Body : TrimView(text));
}

TNumberFormat TNumberFormatParser::DetectBodyFormat(std::string_view body) const {
  // The first check that matches decides, so the order of these checks sets which notation wins.
  if (IsNetherlandsNotation(body))
    return TNumberFormat::nfNethedland;
  if (IsBooleanWord(LowerCase(body)))
    return TNumberFormat::nfBoolean;
  if (IsUpperHexText(body))
    return TNumberFormat::nfHex;
  if (body.starts_with("$") || body.starts_with("US$"))
    return TNumberFormat::nfDollar;
  if (body.starts_with("NumberInt"))
    return TNumberFormat::nfNumberInt;
  if (body.starts_with("NumberLong"))
    return TNumberFormat::nfNumberLong;
  return TNumberFormat::nfNormal;
}

std::optional<std::string> TNumberFormatParser::ReadAs(std::string_view text,
                                                       TNumberFormat format) const {
  const auto split = SplitSign(text);
  if (!split)
    return std::nullopt;
  const std::string_view body = split->Body;
  std::optional<std::string> number;
  switch (format) {
    case TNumberFormat::nfNethedland:
      number = ReadDecimal(body, '.', ',', false);
      break;
    case TNumberFormat::nfBoolean: {
      const std::string lower = LowerCase(body);
      // A boolean word takes no sign: "-yes" is no number.
      if (!split->Negative && IsBooleanWord(lower))
        number = IsTrueWord(lower) ? "1" : "0";
      break;
    }
    case TNumberFormat::nfHex:
      number = ReadHex(body);
      break;
    case TNumberFormat::nfDollar:
      if (body.starts_with("US$"))
        number = ReadDecimal(body.substr(3), ',', '.', false);
      else if (body.starts_with("$"))
        number = ReadDecimal(body.substr(1), ',', '.', false);
      break;
    case TNumberFormat::nfNumberInt:
      number = ReadWrapped(body, "NumberInt(");
      break;
    case TNumberFormat::nfNumberLong:
      number = ReadWrapped(body, "NumberLong(");
      break;
    case TNumberFormat::nfNormal:
    case TNumberFormat::nfUndefined:
      // nfUndefined reads like nfNormal, the only notation here that allows an exponent.
      number = ReadDecimal(body, ',', '.', true);
      break;
  }
  if (!number)
    return std::nullopt;
  if (split->Negative && *number != "0") {
    // A sign outside a wrapper that already holds one, as in "(NumberInt(-5))", counts as two
    // signs and is rejected.
    if (number->starts_with('-'))
      return std::nullopt;
    // "-0" is never produced: a zero result stays "0".
    number->insert(number->begin(), '-');
  }
  return number;
}

std::optional<std::string> TNumberFormatParser::ReadExact(std::string_view text,
                                                          TNumberFormat columnFormat) const {
  if (columnFormat != TNumberFormat::nfUndefined) {
    if (auto number = ReadAs(text, columnFormat))
      return number;
  }
  const TNumberFormat own = DetectFormat(text);
  // Since DetectFormat never returns nfUndefined, this stops only when the column's own reading
  // has already failed. For a nfNethedland column, "1,234.5" fails there and is then read as
  // nfNormal, giving "1234.5".
  if (own == columnFormat)
    return std::nullopt;
  return ReadAs(text, own);
}

std::string TNumberFormatParser::Normalize(std::string_view text, TNumberFormat format,
                                           std::string_view target) const {
  // Only the exact target "DB" means a bound parameter.
  const bool forParameter = target == "DB";
  const bool localeComma = FDecimalSeparator == ",";
  std::string result(text);
  // The sign moves to the front in every notation and for every target: "150-" is no number
  // in any locale.
  if (result.size() > 1 && result.back() == '-')
    result = "-" + std::string(TextBefore(result, "-"));
  switch (format) {
    case TNumberFormat::nfNethedland:
      // For SQL, "1.234,5" becomes "1234,5" and then "1234.5". For a parameter in a comma locale
      // the text is kept as written.
      if (!(forParameter && localeComma))
        result = ReplaceChars(RemoveChars(result, '.'), ',', ".");
      break;
    case TNumberFormat::nfBoolean:
      result = IsTrueWord(LowerCase(TrimView(text))) ? "1" : "0";
      break;
    case TNumberFormat::nfHex:
      // May throw EConvertError for more than 16 significant digits.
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
      // For a parameter in a comma locale, "1234.5" becomes "1234,5"; otherwise grouping commas
      // are dropped, so "1,234.5" becomes "1234.5".
      if (forParameter && localeComma)
        result = ReplaceChars(result, '.', ",");
      else
        result = RemoveChars(result, ',');
      break;
  }
  // For a locale whose separator is neither "," nor empty, each "." is replaced by that separator.
  if (forParameter && !FDecimalSeparator.empty() && !localeComma)
    result = ReplaceChars(result, '.', FDecimalSeparator);
  // Quotes are removed only after the rewrite, single quotes before double quotes.
  if (result.starts_with('\''))
    result = UnquoteText(result, '\'');
  if (result.starts_with('"'))
    result = UnquoteText(result, '"');
  return Trim(result);
}

}  // namespace lumbrix

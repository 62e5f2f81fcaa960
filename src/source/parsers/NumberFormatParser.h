#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "source/parsers/LocaleTexts.h"

namespace lumbrix {

// Notations of a numeric source column; the names are shown in the log, so they keep their
// historic spelling.
enum class TNumberFormat {
  nfUndefined,
  nfNethedland,
  nfBoolean,
  nfHex,
  nfDollar,
  nfNumberInt,
  nfNumberLong,
  nfNormal,
};

// "nfNethedland" and so on.
std::string NumberFormatName(TNumberFormat format);

// Classifies a numeric text into a notation and rewrites it into a plain number text. The
// writer takes a column's notation from its first value and reads every later value in it
// when the value fits that notation; a value that does not fit is read in its own notation
// (ReadExact), so a column never turns one number into another.
class TNumberFormatParser {
 public:
  // Takes the decimal separator of the user's default locale.
  TNumberFormatParser();
  explicit TNumberFormatParser(const TLocaleTexts& locale);

  // The notation of one sample text; never nfUndefined.
  TNumberFormat DetectFormat(std::string_view text) const;
  // The text rewritten from `format`. `target` "DB" gives the text for a bound parameter
  // (decimal separator of the locale); any other target gives SQL text.
  // Throws EConvertError for a hexadecimal text beyond 64 bits.
  std::string Normalize(std::string_view text, TNumberFormat format, std::string_view target) const;

  // The exact value of a numeric text as plain decimal text: an optional "-", the integer
  // digits without leading zeros, and "." with the fraction digits when the fraction is not
  // zero ("-1234.5", "100000", "0.001"). The text is read in `columnFormat` when it fits that
  // notation, otherwise in the notation detected for the text itself; nothing when neither
  // reads it as one number. Surrounding blanks and quotes, a leading "+" or "-", a trailing
  // "-" and accounting parentheses ("(42)" is -42) are understood in every notation.
  std::optional<std::string> ReadExact(std::string_view text, TNumberFormat columnFormat) const;
  // The text read in `format` only; nothing when it does not fit that notation.
  std::optional<std::string> ReadAs(std::string_view text, TNumberFormat format) const;

  const std::string& DecimalSeparator() const { return FDecimalSeparator; }

 private:
  bool IsNetherlandsNotation(std::string_view text) const;
  TNumberFormat DetectBodyFormat(std::string_view body) const;

  std::string FDecimalSeparator;
};

}  // namespace lumbrix

#pragma once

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
// writer detects the notation once per column, from the first value, and rewrites every value
// of that column with it.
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

  const std::string& DecimalSeparator() const { return FDecimalSeparator; }

 private:
  bool IsNetherlandsNotation(std::string_view text) const;

  std::string FDecimalSeparator;
};

}  // namespace lumbrix

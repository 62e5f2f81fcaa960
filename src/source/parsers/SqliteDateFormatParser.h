#pragma once

#include "source/parsers/DateFormatParser.h"

namespace lumbrix {

// Date parser of the embedded SQLite kind. SQLite keeps date-times as text and has no
// string-to-date function, so values of a known format are rewritten here into the ISO 8601
// text its date functions read: "YYYY-MM-DD HH:MM:SS" with ".fff" when there are
// milliseconds. Values of a format this parser does not know pass through unchanged; with
// no format (or none detected for the record) only a valid ISO 8601 date-time passes.
class TSqliteDateFormatParser : public TDateFormatParser {
 public:
  TSqliteDateFormatParser() = default;
  explicit TSqliteDateFormatParser(const TLocaleTexts& locale) : TDateFormatParser(locale) {}

 protected:
  // Raises EConvertError for a value its format does not fit: written as it stands it would
  // sort and compare as a different date, where the DB2 kind's conversion refuses the row.
  void AdjustValue() override;
};

}  // namespace lumbrix

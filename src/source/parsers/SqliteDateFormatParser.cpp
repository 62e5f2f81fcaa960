#include "source/parsers/SqliteDateFormatParser.h"

#include "source/parsers/ConvertError.h"

namespace lumbrix {

void TSqliteDateFormatParser::AdjustValue() {
  if (!IsKnownFormat(FFormat))
    return;
  const auto parsed = TryParseDateTime(SourceValue(), FFormat);
  if (!parsed)
    throw EConvertError("'" + SourceValue() + "' is not a valid date and time for the format " +
                        FRequestedFormat);
  FValue = parsed->FormatIso();
}

}  // namespace lumbrix

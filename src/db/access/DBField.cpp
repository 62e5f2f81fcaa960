/*
 * Converts a field's text value to numbers and booleans, reading null as zero or false.
 */
#include "db/access/DBField.h"

#include <charconv>

#include "base/StrUtils.h"

namespace lumbrix {

std::int64_t TDBField::AsLargeInt() const {
  if (FIsNull)
    return 0;
  // Example: a decimal field holding "12.9" fails the integer parse and reads as 12, because the
  // cast truncates toward zero.
  if (auto v = TryStrToInt64(FValue))
    return *v;
  // A decimal column read as an integer drops its fractions, as a numeric conversion would.
  if (FDataType == ftBCD || FDataType == ftFMTBcd || FDataType == ftFloat)
    return static_cast<std::int64_t>(AsFloat());
  throw ELumbrixError("Field '" + FName + "' value '" + FValue + "' is not a valid integer");
}

int TDBField::AsInteger() const {
  return static_cast<int>(AsLargeInt());
}

double TDBField::AsFloat() const {
  if (FIsNull)
    return 0;
  std::string_view t = TrimView(FValue);
  double v = 0;
  // from_chars ignores the locale, so the trimmed text must be a plain number with a dot; a comma
  // or trailing text raises.
  auto res = std::from_chars(t.data(), t.data() + t.size(), v);
  if (res.ec != std::errc() || res.ptr != t.data() + t.size())
    throw ELumbrixError("Field '" + FName + "' value '" + FValue + "' is not a valid float");
  return v;
}

bool TDBField::AsBoolean() const {
  if (FIsNull)
    return false;
  std::string_view t = TrimView(FValue);
  if (SameText(t, "true"))
    return true;
  // Empty text after trimming is false, and text that is neither of these words nor an integer is
  // also false rather than an error.
  if (SameText(t, "false") || t.empty())
    return false;
  if (auto v = TryStrToInt64(t))
    return *v != 0;
  return false;
}

}  // namespace lumbrix

/*
 * Maps each shown column position onto an inner reader column through an index list parsed once. A
 * -1 entry yields an empty name and value without calling the inner reader. Open checks the
 * indexes against the inner column count, which is known only once the inner reader is open. The
 * adapter keeps exactly one such reader alive at a time.
 */
#include "source/reader/PartColumnDataReader.h"

#include "base/Errors.h"
#include "base/StrUtils.h"

namespace lumbrix {

TPartColumnDataReader::TPartColumnDataReader(TDataReader* inner,
                                             const std::vector<std::string>& columnIndexes)
    : TFilterDataReader(inner) {
  SetColumnIndexes(columnIndexes);
}

void TPartColumnDataReader::SetColumnIndexes(const std::vector<std::string>& columnIndexes) {
  std::vector<int> parsed;
  parsed.reserve(columnIndexes.size());
  for (const std::string& text : columnIndexes) {
    const auto value = TryStrToInt64(text);
    // The accepted range is -1 to INT32_MAX, so the cast below cannot overflow; "-2" and "abc"
    // both raise.
    if (!value || *value < -1 || *value > INT32_MAX)
      throw ELumbrixError("'" + text + "' is not a valid integer value");
    parsed.push_back(static_cast<int>(*value));
  }
  // Assigned only after every entry has parsed, so a bad entry leaves the previous list in place.
  FColumnIndexes = std::move(parsed);
}

void TPartColumnDataReader::Open() {
  FInner->Open();
  const int count = FInner->ColumnCount();
  for (const int inner : FColumnIndexes)
    if (inner >= count)
      throw ELumbrixError("Selected column " + std::to_string(inner + 1) +
                          " does not exist: the source has " + std::to_string(count) + " columns.");
}

std::string_view TPartColumnDataReader::ColumnName(int index) {
  const int inner = FColumnIndexes.at(static_cast<std::size_t>(index));
  return inner < 0 ? std::string_view() : FInner->ColumnName(inner);
}

std::string_view TPartColumnDataReader::ColumnValue(int index) {
  const int inner = FColumnIndexes.at(static_cast<std::size_t>(index));
  return inner < 0 ? std::string_view() : FInner->ColumnValue(inner);
}

std::string_view TPartColumnDataReader::FilteredValue(int index) {
  const int inner = FColumnIndexes.at(static_cast<std::size_t>(index));
  return inner < 0 ? std::string_view() : FInner->FilteredValue(inner);
}

TPartColumnDataReader* TPartColumnDataReaderAdapter::GetReader(
    TDataReader* inner, const std::vector<std::string>& indexes) {
  // The previous reader is destroyed before the new one is built, so a pointer returned by an
  // earlier call no longer points to a live reader after this call.
  FReader.reset();
  FReader = std::make_unique<TPartColumnDataReader>(inner, indexes);
  return FReader.get();
}

}  // namespace lumbrix

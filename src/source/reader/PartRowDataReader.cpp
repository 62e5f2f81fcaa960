/*
 * Counts the rows left in the window and checks skip rows against the total.
 */
#include "source/reader/PartRowDataReader.h"

#include <string>

#include "base/Errors.h"

namespace lumbrix {

std::int64_t TPartRowDataReader::RowCount() {
  // With 100 inner rows and StartRow 11 the count is 90, MaxRows 50 caps it at 50, and StartRow
  // 120 gives -19, returned as 0.
  std::int64_t count = FInner->RowCount() + 1 - FStartRow;
  if (count >= FMaxRows)
    count = FMaxRows;
  return count < 0 ? 0 : count;
}

void TPartRowDataReader::CheckSkipRows(std::int64_t skipRows, std::int64_t totalRows) {
  // A total of 0 or less never raises.
  if (totalRows > 0 && totalRows <= skipRows)
    throw ELumbrixError("Error: Skip rows (" + std::to_string(skipRows) + ") >= Total rows (" +
                        std::to_string(totalRows) + ")");
}

}  // namespace lumbrix

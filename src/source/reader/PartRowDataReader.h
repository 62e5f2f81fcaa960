#pragma once

#include <cstdint>

#include "source/reader/DataReader.h"

namespace lumbrix {

// A window of the inner reader's rows: inner row StartRow is shown as row 1, and at most
// MaxRows rows are reported. The executor enforces the end by comparing GetRowNo with
// RowCount; HasNext and Next forward unchanged.
class TPartRowDataReader : public TFilterDataReader {
 public:
  TPartRowDataReader(TDataReader* inner, std::int64_t startRow, std::int64_t maxRows)
      : TFilterDataReader(inner), FStartRow(startRow), FMaxRows(maxRows) {}

  std::int64_t GetRowNo() const override { return FInner->GetRowNo() - FStartRow + 1; }
  void GotoIndex(std::int64_t index) override { FInner->GotoIndex(index + FStartRow - 1); }
  std::int64_t RowCount() override;

  // Raises "Error: Skip rows (" + skip + ") >= Total rows (" + total + ")" when the inner
  // reader has rows but no more than those skipped.
  static void CheckSkipRows(std::int64_t skipRows, std::int64_t totalRows);

 private:
  std::int64_t FStartRow;
  std::int64_t FMaxRows;
};

}  // namespace lumbrix

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/access/DBParam.h"
#include "db/access/DBTypes.h"

namespace lumbrix {

// The parameter values of many executions of one statement, copied row by row from the
// query's parameters, so that a provider can send them in one call. Clear keeps the memory,
// so that a writer refilling the array allocates nothing once it has seen its widest rows.
class TDBParamArray {
 public:
  // One parameter's value in one row, as TDBParam holds it; texts live in the array's pool.
  struct TCell {
    std::int64_t Int = 0;
    double Float = 0;
    std::size_t TextOffset = 0;
    std::size_t TextLength = 0;
    TDBDateTime DateTime;
    TFieldType DataType = ftUnknown;
    TDBParam::TSlot Slot = TDBParam::TSlot::Text;
    bool IsNull = true;
  };

  void Clear() {
    FRowCount = 0;
    FTextPool.clear();
  }
  std::size_t RowCount() const { return FRowCount; }
  // Forgets the rows from `rows` on; their texts stay in the pool until Clear.
  void Truncate(std::size_t rows) { FRowCount = rows < FRowCount ? rows : FRowCount; }
  std::size_t ParamCount() const { return FParamCount; }

  // Appends the current values of `params` as the next row. The parameter count of the
  // first row after construction fixes the array's width.
  void AppendRow(const std::vector<TDBParam>& params);

  const TCell& Cell(std::size_t row, std::size_t param) const {
    return FCells[row * FParamCount + param];
  }
  std::string_view Text(const TCell& cell) const {
    return std::string_view(FTextPool).substr(cell.TextOffset, cell.TextLength);
  }

 private:
  std::size_t FParamCount = 0;
  std::size_t FRowCount = 0;
  std::vector<TCell> FCells;
  std::string FTextPool;
};

}  // namespace lumbrix

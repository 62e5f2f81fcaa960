/*
 * Copies the values of many parameter rows into one flat cell vector, indexed as row * ParamCount
 * + param, so a provider can send them in one call. Texts are appended to a shared pool, and each
 * cell keeps only the text's offset and length.
 */
#include "db/access/DBParamArray.h"

#include "base/Errors.h"

namespace lumbrix {

void TDBParamArray::AppendRow(const std::vector<TDBParam>& params) {
  // Only the first row after construction sets the width. Clear keeps FCells, so rows added after
  // a Clear must match the width set earlier.
  if (FRowCount == 0 && FCells.empty())
    FParamCount = params.size();
  if (params.size() != FParamCount)
    throw ELumbrixError("The parameter array holds " + std::to_string(FParamCount) +
                        " parameters per row, not " + std::to_string(params.size()));
  const std::size_t first = FRowCount * FParamCount;
  // The cell vector only ever grows, and after a Clear the earlier cells are overwritten in place.
  // For example, with width 3, row 2 reuses cells 6 to 8.
  if (FCells.size() < first + FParamCount)
    FCells.resize(first + FParamCount);
  for (std::size_t i = 0; i < FParamCount; ++i) {
    const TDBParam& p = params[i];
    TCell& c = FCells[first + i];
    c.DataType = p.DataType();
    c.Slot = p.Slot();
    c.IsNull = p.IsNull();
    if (c.IsNull)
      continue;
    switch (c.Slot) {
      case TDBParam::TSlot::Int:
        c.Int = p.IntValue();
        break;
      case TDBParam::TSlot::Float:
        c.Float = p.FloatValue();
        break;
      case TDBParam::TSlot::DateTime:
        c.DateTime = p.DateTimeValue();
        break;
      case TDBParam::TSlot::Text:
        c.TextOffset = FTextPool.size();
        c.TextLength = p.TextValue().size();
        FTextPool.append(p.TextValue());
        break;
    }
  }
  ++FRowCount;
}

}  // namespace lumbrix

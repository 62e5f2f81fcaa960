#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <string_view>

#include "session/BatchOutputer.h"

class QTableWidget;

namespace lumbrix::ui {

// Which columns of a results grid hold an item's source, status, rows and destination; the
// destination column may be absent (-1).
struct TBatchGridColumns {
  int Source = 0;
  int Status = 1;
  int Rows = 2;
  int Dest = 3;
};

// Follows the items of a run in a results grid with one row per item. The grid is not owned.
class TGridBatchOutputer : public TBatchOutputer {
 public:
  void Attach(QTableWidget* grid, const TBatchGridColumns& columns = {});

  void SetItemSource(std::string_view name) override;
  void SetItemStatus(std::string_view status) override;
  void SetItemRows(std::int64_t count) override;
  void SetItemDest(std::string_view name) override;
  void StartBatch() override;
  void SetItemCount(int /*count*/) override {}
  void EndBatch(std::int64_t /*totalRows*/) override {}

  int CurrentRow() const { return FCurrentRow; }
  // "Failed" red, "Partly" purple, "Success" green, anything else olive.
  static QColor StatusColour(const QString& status);

 private:
  void SetCell(int column, const QString& text);

  QTableWidget* FGrid = nullptr;
  TBatchGridColumns FColumns;
  int FCurrentRow = -1;
};

}  // namespace lumbrix::ui

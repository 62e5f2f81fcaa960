/*
 * Writes each run item's status, row count and destination into the row of an attached grid whose
 * source cell names the item. SetItemSource picks the current row and the setters write only into
 * that row, so an item's source must be given before its other values. StartBatch blanks the
 * status and rows columns of every row.
 */
#include "ui/pages/GridBatchOutputer.h"

#include <QTableWidget>

namespace lumbrix::ui {

namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void TGridBatchOutputer::Attach(QTableWidget* grid, const TBatchGridColumns& columns) {
  FGrid = grid;
  FColumns = columns;
  // No row is current until SetItemSource finds one, so writes made before that are dropped.
  FCurrentRow = -1;
}

QColor TGridBatchOutputer::StatusColour(const QString& status) {
  if (status == "Failed")
    return Qt::red;
  if (status == "Partly")
    return QColor(128, 0, 128);
  if (status == "Success")
    return QColor(0, 128, 0);
  return QColor(128, 128, 0);
}

void TGridBatchOutputer::SetItemSource(std::string_view name) {
  if (!FGrid)
    return;
  const QString source = Text(name);
  // An exact match wins over one that differs only in letter case.
  for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
    for (int row = 0; row < FGrid->rowCount(); ++row) {
      const QTableWidgetItem* cell = FGrid->item(row, FColumns.Source);
      // A name found in no row leaves the previous current row in place.
      if (cell && cell->text().compare(source, sensitivity) == 0) {
        FCurrentRow = row;
        return;
      }
    }
  }
}

void TGridBatchOutputer::SetCell(int column, const QString& text) {
  // A destination column of -1, meaning absent, is ignored here.
  if (!FGrid || column < 0 || FCurrentRow < 0 || FCurrentRow >= FGrid->rowCount())
    return;
  QTableWidgetItem* cell = FGrid->item(FCurrentRow, column);
  if (!cell) {
    cell = new QTableWidgetItem;
    // The grid takes ownership of the new item.
    FGrid->setItem(FCurrentRow, column, cell);
  }
  cell->setText(text);
  if (column == FColumns.Status)
    cell->setForeground(StatusColour(text));
}

void TGridBatchOutputer::SetItemStatus(std::string_view status) {
  SetCell(FColumns.Status, Text(status));
}

void TGridBatchOutputer::SetItemRows(std::int64_t count) {
  SetCell(FColumns.Rows, QString::number(count));
}

void TGridBatchOutputer::SetItemDest(std::string_view name) {
  SetCell(FColumns.Dest, Text(name));
}

void TGridBatchOutputer::StartBatch() {
  if (!FGrid)
    return;
  for (int row = 0; row < FGrid->rowCount(); ++row) {
    for (int column : {FColumns.Status, FColumns.Rows}) {
      if (QTableWidgetItem* cell = FGrid->item(row, column))
        cell->setText({});
    }
  }
}

}  // namespace lumbrix::ui

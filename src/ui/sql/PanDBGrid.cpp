/*
 * A table view over a TSqlResultModel that remembers the last kind of selection made by column
 * title, row indicator, cell click or select-all, and turns it into tab-separated text for the
 * clipboard. The vertical header serves as a record-number column whose fixed width grows as
 * inserted rows or a model reset raise the highest number. Column and select-all copies fetch
 * every remaining row first, which may take a while, so CopySelection shows a wait cursor around
 * building the text.
 */
#include "ui/sql/PanDBGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>

#include "ui/framework/WaitCursor.h"
#include "ui/sql/SqlResultModel.h"

namespace lumbrix::ui {

TPanDBGrid::TPanDBGrid(QWidget* parent) : QTableView(parent) {
  setObjectName(QStringLiteral("SqlGrid"));
  setAccessibleName(QStringLiteral("Result Grid"));
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  // Rows get a fixed height of the font height plus 6 pixels.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  verticalHeader()->setFixedWidth(FIndicatorWidth);
  horizontalHeader()->setSectionsClickable(true);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TPanDBGrid::SelectColumn);
  connect(verticalHeader(), &QHeaderView::sectionClicked, this, &TPanDBGrid::SelectRow);
  connect(this, &QTableView::clicked, this, &TPanDBGrid::SelectCell);
}

void TPanDBGrid::SetResultModel(TSqlResultModel* model) {
  FModel = model;
  setModel(model);
  connect(model, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int, int last) { NoteRecordNumber(last + 1); });
  connect(model, &QAbstractItemModel::modelReset, this, [this] {
    // A reset drops the remembered selection, since its row or column may no longer exist.
    FSelectOptions = {};
    NoteRecordNumber(FModel->rowCount());
  });
}

void TPanDBGrid::NoteRecordNumber(qint64 recordNo) {
  // For example, record 12345 at 9 points needs 5 * 9 + 11 = 56 pixels; a count of 0 is treated as
  // 1, one digit.
  const int digits = static_cast<int>(QString::number(std::max<qint64>(recordNo, 1)).size());
  // A font sized in pixels reports a point size of -1, so QFontInfo supplies the real size.
  const int size = font().pointSize() > 0 ? font().pointSize() : QFontInfo(font()).pointSize();
  const int needed = digits * size + 11;
  // The width only ever grows.
  if (needed <= FIndicatorWidth)
    return;
  FIndicatorWidth = needed;
  verticalHeader()->setFixedWidth(FIndicatorWidth);
}

void TPanDBGrid::FitColumns() {
  resizeColumnsToContents();
  for (int c = 0; c < horizontalHeader()->count(); ++c)
    if (columnWidth(c) > kMaxColumnWidth)
      setColumnWidth(c, kMaxColumnWidth);
}

void TPanDBGrid::SelectColumn(int column) {
  FSelectOptions = {TGridSelectMode::gsmColumn, column, -1};
  selectColumn(column);
}

void TPanDBGrid::SelectRow(int row) {
  FSelectOptions = {TGridSelectMode::gsmRow, -1, row};
  selectRow(row);
}

void TPanDBGrid::SelectCell(const QModelIndex& index) {
  if (!index.isValid())
    return;
  FSelectOptions = {TGridSelectMode::gsmCell, index.column(), index.row()};
}

void TPanDBGrid::selectAll() {
  QTableView::selectAll();
  FSelectOptions = {TGridSelectMode::gsmAll, -1, -1};
}

QString TPanDBGrid::RowText(int row) const {
  QStringList values;
  for (int c = 0; c < FModel->columnCount(); ++c)
    values << FModel->index(row, c).data(Qt::EditRole).toString();
  return values.join(QLatin1Char('\t'));
}

QString TPanDBGrid::SelectionText() {
  if (!FModel || FModel->rowCount() == 0)
    return {};
  const QString lineEnd = QStringLiteral("\r\n");
  // A row selection without a remembered row falls back to the current row, or to row 0.
  const int current = currentIndex().isValid() ? currentIndex().row() : 0;
  switch (FSelectOptions.Mode) {
    case TGridSelectMode::gsmNone:
      return {};
    case TGridSelectMode::gsmColumn: {
      // Every row is fetched so the copy covers the whole result, not only the rows read so far.
      FModel->FetchAll();
      const int c = FSelectOptions.Column;
      QString text = FModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() + lineEnd;
      for (int r = 0; r < FModel->rowCount(); ++r)
        text += FModel->index(r, c).data(Qt::EditRole).toString() + lineEnd;
      return text;
    }
    case TGridSelectMode::gsmRow:
      return RowText(FSelectOptions.Row >= 0 ? FSelectOptions.Row : current);
    case TGridSelectMode::gsmCell:
      // A single cell is copied without a header line or line end.
      return FModel->index(FSelectOptions.Row, FSelectOptions.Column).data(Qt::EditRole).toString();
    case TGridSelectMode::gsmAll: {
      FModel->FetchAll();
      QStringList titles;
      for (int c = 0; c < FModel->columnCount(); ++c)
        titles << FModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      QString text = titles.join(QLatin1Char('\t')) + lineEnd;
      for (int r = 0; r < FModel->rowCount(); ++r)
        text += RowText(r) + lineEnd;
      return text;
    }
  }
  return {};
}

void TPanDBGrid::CopySelection() {
  QString text;
  {
    // The wait cursor is scoped to building the text and is gone before the clipboard is set.
    TWaitCursor wait;
    text = SelectionText();
  }
  if (!text.isEmpty())
    QApplication::clipboard()->setText(text);
}

void TPanDBGrid::FetchIfAtEnd() {
  if (FModel && verticalScrollBar()->value() == verticalScrollBar()->maximum() &&
      FModel->canFetchMore({}))
    FModel->fetchMore({});
}

void TPanDBGrid::PasteToCell() {
  const QModelIndex index = currentIndex();
  if (FModel && index.isValid())
    FModel->setData(index, QApplication::clipboard()->text(), Qt::EditRole);
}

}  // namespace lumbrix::ui

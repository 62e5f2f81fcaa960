/*
 * Fills and sizes the summary page's preview table from the source's sample rows and the target's
 * field names. FillRows rebuilds rows and source-name headers from scratch, FillHeaders then puts
 * mapped field names over them, and HideUnselected hides the columns not imported. The calls keep
 * that order because FitColumn only widens visible columns. Widths start at 64 pixels and only
 * grow as texts are fitted.
 */
#include "ui/wizards/GridPreviewController.h"

#include <QHeaderView>

#include <QTableWidget>
#include <algorithm>

#include "session/DestOptions.h"
#include "session/SourceOptions.h"
#include "ui/wizards/GridPreviewUIPackage.h"

namespace lumbrix::ui {

void TGridPreviewController::InitView() {
  // Every later method dereferences FGrid, so InitView must run before any of them.
  FGrid = PackageCast<TGridPreviewUIPackage>(FUIPackage)->Grid();
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrid->verticalHeader()->hide();
  FGrid->verticalHeader()->setDefaultSectionSize(FGrid->fontMetrics().height() + 6);
  FGrid->horizontalHeader()->setMinimumSectionSize(0);
  Reset();
}

void TGridPreviewController::DoLoadSessionOptions() {
  FillRows();
  FillHeaders();
  HideUnselected();
}

void TGridPreviewController::SourceChanged() {
  FillRows();
  FillHeaders();
  HideUnselected();
}

// A field-map change leaves the rows as they are, so only the headers and visibility are redone.
void TGridPreviewController::FieldMapChanged() {
  FillHeaders();
  HideUnselected();
}

void TGridPreviewController::Reset() {
  // An empty grid keeps the number column and one blank column, both shown, with one empty row.
  FGrid->clear();
  FGrid->setColumnCount(2);
  FGrid->setRowCount(1);
  for (int column = 0; column < 2; ++column)
    FGrid->setColumnHidden(column, false);
  FGrid->setColumnWidth(1, 64);
}

void TGridPreviewController::FillRows() {
  Reset();
  // With no source, or a source without columns, the grid stays in its reset shape.
  if (FSourceOptions == nullptr || FSourceOptions->GetSourceColumnCount() == 0)
    return;
  const std::vector<std::string>& columns = FSourceOptions->SourceColumns();
  const int columnCount = static_cast<int>(columns.size());
  // Grid column i+1 shows source column i; column 0 holds the row numbers under an empty header.
  FGrid->setColumnCount(columnCount + 1);
  SetHeader(0, QString());
  for (int i = 0; i < columnCount; ++i) {
    FGrid->setColumnHidden(i + 1, false);
    FGrid->setColumnWidth(i + 1, 64);
    SetHeader(i + 1, QString::fromStdString(columns[i]));
  }
  const TSampleRows& samples = FSourceOptions->SampleRows();
  FGrid->setRowCount(static_cast<int>(samples.size()));
  // 20 pixels, unless the cell's padding leaves no room for the last row's number.
  const QString lastNumber = QString::number(samples.size());
  // Example: for 150 sample rows the text "150" is measured; if it is 21 pixels wide, the column
  // gets max(20, 31) = 31.
  FGrid->setColumnWidth(0, std::max(20, FGrid->fontMetrics().horizontalAdvance(lastNumber) + 10));
  for (int row = 0; row < static_cast<int>(samples.size()); ++row) {
    FGrid->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
    const std::vector<std::string>& values = samples[row];
    // A short row leaves its trailing cells empty, and values past the last source column are not
    // shown.
    for (int i = 0; i < columnCount && i < static_cast<int>(values.size()); ++i) {
      const QString text = QString::fromStdString(values[i]);
      FGrid->setItem(row, i + 1, new QTableWidgetItem(text));
      FitColumn(i + 1, text);
    }
  }
}

void TGridPreviewController::FillHeaders() {
  if (FSourceOptions == nullptr || FDestOptions == nullptr)
    return;
  const int sourceCount = FSourceOptions->GetSourceColumnCount();
  const int fieldCount = FDestOptions->GetFieldCount();
  const auto fieldOf = [this, fieldCount](int column) {
    // IndexOfSelected maps the source column to a field index; a result outside 0..fieldCount-1
    // gives an empty header, e.g. -1 or 3 when there are 3 fields.
    const int field = FSourceOptions->IndexOfSelected(column);
    return field >= 0 && field < fieldCount
               ? QString::fromStdString(FDestOptions->GetFieldName(field))
               : QString();
  };
  // With as many fields as source columns, every column is headed by its mapped field; otherwise,
  // with both counts non-zero, unselected columns get an empty header. If one count is zero and
  // they differ, the source names set by FillRows stay.
  if (fieldCount == sourceCount) {
    for (int i = 0; i < sourceCount; ++i)
      SetHeader(i + 1, fieldOf(i));
  } else if (fieldCount > 0 && sourceCount > 0) {
    for (int i = 0; i < sourceCount; ++i)
      SetHeader(i + 1, FSourceOptions->IsColumnSelected(i) ? fieldOf(i) : QString());
  }
}

void TGridPreviewController::HideUnselected() {
  if (FSourceOptions == nullptr)
    return;
  const int sourceCount = FSourceOptions->GetSourceColumnCount();
  // The second bound stops at the grid's last column, so a source reporting more columns than the
  // grid holds does not reach past it.
  for (int i = 0; i < sourceCount && i + 1 < FGrid->columnCount(); ++i) {
    const bool hide = !FSourceOptions->IsColumnSelected(i);
    // A column that becomes visible again is refitted, since FitColumn skipped it while it was
    // hidden.
    if (!hide && FGrid->isColumnHidden(i + 1)) {
      FGrid->setColumnHidden(i + 1, false);
      RefitColumn(i + 1);
    } else {
      FGrid->setColumnHidden(i + 1, hide);
    }
  }
}

// A column shown again after being hidden is fitted afresh to its header and values: while
// hidden it had no width to keep, and its header alone would cut the values short.
void TGridPreviewController::RefitColumn(int column) {
  // Starting again from 64 lets the column come back narrower than before; the fits below only
  // widen it.
  FGrid->setColumnWidth(column, 64);
  if (const QTableWidgetItem* header = FGrid->horizontalHeaderItem(column))
    FitColumn(column, header->text());
  for (int row = 0; row < FGrid->rowCount(); ++row)
    if (const QTableWidgetItem* cell = FGrid->item(row, column))
      FitColumn(column, cell->text());
}

void TGridPreviewController::SetHeader(int column, const QString& text) {
  // Headers past the grid's last column are dropped.
  if (column >= FGrid->columnCount())
    return;
  FGrid->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
  FitColumn(column, text);
}

void TGridPreviewController::FitColumn(int column, const QString& text) {
  // A hidden column is fitted when it is shown again (RefitColumn).
  if (column >= FGrid->columnCount() || FGrid->isColumnHidden(column))
    return;
  const int width = FGrid->columnWidth(column);
  // A column already wider than kMaxFitWidth is cut back to it and no text is measured.
  if (width > kMaxFitWidth) {
    FGrid->setColumnWidth(column, kMaxFitWidth);
    return;
  }
  const QFont font = FGrid->font();
  // Fonts with no point size (not positive) are measured by their pixel size instead.
  const int size = font.pointSize() > 0 ? font.pointSize() : font.pixelSize();
  // The cell's padding is added, or a two-character value would not show.
  const int wanted = std::max(size * static_cast<int>(text.size()),
                              FGrid->fontMetrics().horizontalAdvance(text) + 10);
  // Example: a 9-point font and the text "total" give 9*5 = 45; if the measured width plus 10 is
  // 40, wanted is 45, and a 64-pixel column stays at 64.
  if (wanted > width)
    FGrid->setColumnWidth(column, wanted);
}

}  // namespace lumbrix::ui

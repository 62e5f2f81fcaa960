#pragma once

#include <QTableView>

namespace lumbrix::ui {

class TSqlResultModel;

enum class TGridSelectMode { gsmNone, gsmColumn, gsmRow, gsmCell, gsmAll };

// What the user last selected in the result grid.
struct TDBGridSelectOptions {
  TGridSelectMode Mode = TGridSelectMode::gsmNone;
  int Column = -1;
  int Row = -1;
};

// The SQL window's result grid: the indicator column (the vertical header) shows each row's
// record number and widens as the numbers grow; a click on a column title, a row's
// indicator, a cell or the corner selects that column, row, cell or everything, and
// CopySelection puts what is selected on the clipboard as text.
class TPanDBGrid : public QTableView {
  Q_OBJECT
 public:
  static constexpr int kInitialIndicatorWidth = 30;
  static constexpr int kMaxColumnWidth = 200;

  explicit TPanDBGrid(QWidget* parent = nullptr);

  void SetResultModel(TSqlResultModel* model);
  const TDBGridSelectOptions& SelectOptions() const { return FSelectOptions; }
  int IndicatorWidth() const { return FIndicatorWidth; }
  // Widens the indicator column for a record number when its digits need more room.
  void NoteRecordNumber(qint64 recordNo);
  // Sizes the columns to their contents, none wider than kMaxColumnWidth.
  void FitColumns();
  // The text CopySelection puts on the clipboard; empty without rows or a selection.
  QString SelectionText();
  void CopySelection();
  // Puts the clipboard's text into the current cell.
  void PasteToCell();
  // Reads the next rows when the view stands at the end of those read (after a pause in
  // reading, such as while a record count ran).
  void FetchIfAtEnd();

 public slots:
  void selectAll() override;

 private:
  void SelectColumn(int column);
  void SelectRow(int row);
  void SelectCell(const QModelIndex& index);
  QString RowText(int row) const;

  TSqlResultModel* FModel = nullptr;
  TDBGridSelectOptions FSelectOptions;
  int FIndicatorWidth = kInitialIndicatorWidth;
};

}  // namespace lumbrix::ui

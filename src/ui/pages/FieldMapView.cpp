/*
 * Wraps the field map grid and its TFieldMapModel. The view copies the package's control pointers,
 * wires Select All, Select None and the optional map check box, and forwards row reads and writes
 * to the model. Validate walks the rows through a fixed order of checks and stops at the first
 * failure. TTableFieldMapView fills in the table field accessors that the base leaves empty, and
 * passes the model's TableFieldPicked on to a handler set by the controller.
 */
#include "ui/pages/FieldMapView.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <cmath>

#include "ui/main/ErrorDisplay.h"
#include "ui/pages/FieldMapModel.h"
#include "ui/pages/FieldMapUIPackage.h"
#include "ui/pages/PageMessage.h"

namespace lumbrix::ui {

TFieldMapView::TFieldMapView(TFieldMapUIPackage& package, bool showAllColumns)
    : FMapColumns(package.cbMapColumns),
      FGrid(package.grdFields),
      FModel(package.FieldsModel),
      FSelectAll(package.btnSelectAll),
      FSelectNone(package.btnSelectNone),
      FNote(package.lblFieldMapNote) {
  TEventSlot::SetHandler(FSelectAll, &QPushButton::clicked, "OnClick",
                         [this](QObject* sender) { SetAll(sender, true); });
  TEventSlot::SetHandler(FSelectNone, &QPushButton::clicked, "OnClick",
                         [this](QObject* sender) { SetAll(sender, false); });
  // The grid and buttons start hidden whatever the box shows; toggling the box or calling
  // SetMapInUse brings them in line.
  if (FMapColumns) {
    TEventSlot::SetHandler(FMapColumns, &QCheckBox::toggled, "OnClick",
                           [this](QObject*) { ShowMap(FMapColumns->isChecked()); });
    ShowMap(false);
  }
  // Hiding NULLIF hands half its width to each name column: with NULLIF 120 wide, File Column and
  // Table Field each gain 60. When Format stays visible, each name column then gives up 5 and
  // Format gains 8.
  if (!showAllColumns && !FGrid->isColumnHidden(TFieldMapModel::kNullIf)) {
    const int width = FGrid->columnWidth(TFieldMapModel::kNullIf);
    FGrid->setColumnHidden(TFieldMapModel::kNullIf, true);
    for (int column : {TFieldMapModel::kFileColumn, TFieldMapModel::kTableField})
      FGrid->setColumnWidth(column, FGrid->columnWidth(column) + width / 2);
    if (!FGrid->isColumnHidden(TFieldMapModel::kFormat)) {
      for (int column : {TFieldMapModel::kFileColumn, TFieldMapModel::kTableField})
        FGrid->setColumnWidth(column, FGrid->columnWidth(column) - 5);
      FGrid->setColumnWidth(TFieldMapModel::kFormat,
                            FGrid->columnWidth(TFieldMapModel::kFormat) + 8);
    }
  }
}

// The model leaves child-array rows as they are; DoChange then reports the edit, with the clicked
// button as sender.
void TFieldMapView::SetAll(QObject* sender, bool included) {
  FModel->SetAllIncluded(included);
  DoChange(sender);
}

void TFieldMapView::ShowMap(bool visible) {
  FGrid->setVisible(visible);
  FSelectAll->setVisible(visible);
  FSelectNone->setVisible(visible);
}

void TFieldMapView::SetChildArrayColumns(const QStringList& columns) {
  // Matching is by exact text against each row's file column, so a listed column's row is marked
  // and every other row is unmarked.
  for (int row = 0; row < GetRowCount(); ++row)
    FModel->SetChildArray(row, columns.contains(FModel->GetFileColumn(row)));
  if (!FNote)
    return;
  // Under a sublevel one array may give many columns; the tooltips name every row.
  constexpr int kNamed = 4;
  // At most four names are listed: with six columns the note shows the first four followed by ",
  // ...".
  QString names = QStringList(columns.mid(0, kNamed)).join(", ");
  if (columns.size() > kNamed)
    names += ", ...";
  FNote->setText("Not mapped, their arrays go to child tables: " + names);
  FNote->setVisible(!columns.isEmpty());
}

bool TFieldMapView::IsChildArray(int row) const {
  return FModel->IsChildArray(row);
}

bool TFieldMapView::MapInUse() const {
  return !FMapColumns || FMapColumns->isChecked();
}

// Without the check box there is nothing to set, and MapInUse stays true.
void TFieldMapView::SetMapInUse(bool inUse) {
  if (!FMapColumns)
    return;
  FMapColumns->setChecked(inUse);
  ShowMap(inUse);
}

void TFieldMapView::SelectRow(int row) {
  FGrid->setFocus();
  // The current cell goes on the Table Field column, so the user lands on the value to fix.
  FGrid->setCurrentIndex(FModel->index(row, TFieldMapModel::kTableField));
  FGrid->selectRow(row);
}

// A map that is switched off passes at once. Rows are numbered for the user from 1, so row 0 is
// field #1.
bool TFieldMapView::Validate() {
  if (FMapColumns && !FMapColumns->isChecked())
    return true;
  const int rows = GetRowCount();
  bool anyIncluded = false;
  for (int row = 0; row < rows && !anyIncluded; ++row)
    anyIncluded = GetInclude(row);
  if (!anyIncluded) {
    ShowPageMessage(FGrid, "please select table fields.");
    FGrid->setFocus();
    return false;
  }
  for (int row = 0; row < rows; ++row) {
    if (GetInclude(row) && GetTableField(row).isEmpty()) {
      ShowPageMessage(FGrid, "please config field #" + QString::number(row + 1));
      SelectRow(row);
      return false;
    }
  }
  // Each ticked pair is compared once, and the names are non-empty because of the loop above. The
  // later row of the pair is the one selected: rows 2 and 5 sharing a name report field #6 against
  // field #3.
  for (int i = 0; i < rows; ++i) {
    if (!GetInclude(i))
      continue;
    for (int j = i + 1; j < rows; ++j) {
      if (GetInclude(j) && GetTableField(j) == GetTableField(i)) {
        ShowPageMessage(FGrid, "field #" + QString::number(j + 1) + " should not same as field #" +
                                   QString::number(i + 1) + " please change it.");
        SelectRow(j);
        return false;
      }
    }
  }
  return true;
}

bool TFieldMapView::GetInclude(int row) const {
  return FModel->GetInclude(row);
}

void TFieldMapView::SetInclude(int row, bool value) {
  FModel->SetInclude(row, value);
}

QString TFieldMapView::GetFileColumn(int row) const {
  return FModel->GetFileColumn(row);
}

void TFieldMapView::SetFileColumn(int row, const QString& text) {
  FModel->SetFileColumn(row, text);
}

QString TFieldMapView::GetFormat(int row) const {
  return FModel->GetFormat(row);
}

void TFieldMapView::SetFormat(int row, const QString& text) {
  FModel->SetFormat(row, text);
}

QString TFieldMapView::GetNullIf(int row) const {
  return FModel->GetNullIf(row);
}

void TFieldMapView::SetNullIf(int row, const QString& text) {
  FModel->SetNullIf(row, text);
}

int TFieldMapView::GetRowCount() const {
  return FModel->rowCount();
}

void TFieldMapView::SetRowCount(int count) {
  FModel->SetRowCount(count);
}

int TFieldMapView::GetSelectedRow() const {
  const QModelIndex current = FGrid->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TFieldMapView::SetDateFormats(const QStringList& formats) {
  FModel->SetDateFormats(formats);
  // FFormatColumnHidden makes the hiding and widening happen once; a later non-empty list leaves
  // the column hidden. The half is rounded: a 75-wide Format column gives 38 to each name column.
  if (formats.isEmpty() && !FFormatColumnHidden) {
    FFormatColumnHidden = true;
    const int half =
        static_cast<int>(std::lround(FGrid->columnWidth(TFieldMapModel::kFormat) / 2.0));
    FGrid->setColumnHidden(TFieldMapModel::kFormat, true);
    for (int column : {TFieldMapModel::kFileColumn, TFieldMapModel::kTableField})
      FGrid->setColumnWidth(column, FGrid->columnWidth(column) + half);
  }
  // Subclasses hear of every new list, empty or not.
  DateFormatsChanged();
}

void TFieldMapView::SetTableFieldNames(const QStringList& names) {
  FModel->SetTableFieldNames(names);
}

void TFieldMapView::ClearRow(int row) {
  FModel->ClearRow(row);
}

// NULLIF becomes the literal text NULL; the name goes through the virtual SetTableField, which the
// base view ignores.
void TFieldMapView::SetTableFieldWithNull(int row, const QString& name) {
  SetTableField(row, name);
  SetNullIf(row, "NULL");
}

TTableFieldMapView::TTableFieldMapView(TFieldMapUIPackage& package, bool showAllColumns)
    : TFieldMapView(package, showAllColumns) {
  // The pick arrives inside the grid's own event handling, which an error must not leave.
  connect(&Model(), &TFieldMapModel::TableFieldPicked, this, [this](int row, const QString& name) {
    // Without a handler the pick is dropped.
    if (FOnFieldPicked)
      RunGuarded(Grid(), [&] { FOnFieldPicked(row, name); });
  });
}

QString TTableFieldMapView::GetTableField(int row) const {
  return Model().GetTableField(row);
}

void TTableFieldMapView::SetTableField(int row, const QString& name) {
  Model().SetTableField(row, name);
}

}  // namespace lumbrix::ui

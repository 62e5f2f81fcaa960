/*
 * Holds one TRow per source column: the include flag, the child-array flag, the file column text,
 * the position of its table field in FTableFieldNames, the format and the NULLIF text. The table
 * field is stored as an index, so a name missing from the current list reads back as empty. Each
 * setter changes one row and emits dataChanged over the columns it touched. SetRowCount resets the
 * model, and SetTableFieldNames refreshes the whole Table Field column. Edits from the grid arrive
 * through setData, which calls the same setters.
 */
#include "ui/pages/FieldMapModel.h"

#include <QFont>

namespace lumbrix::ui {

namespace {

const char* const kHeaders[] = {"Include", "File Column", "Table Field", "Date/Number Format",
                                "NULLIF"};

// Under a sublevel the column may be a member of the array's first element, not its text.
const char* const kChildArrayTip =
    "Its array goes to a child table, so it is not mapped here. Tick it only to write it into "
    "this table as well.";

}  // namespace

TFieldMapModel::TFieldMapModel(QObject* parent) : QAbstractTableModel(parent) {}

int TFieldMapModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TFieldMapModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant TFieldMapModel::data(const QModelIndex& index, int role) const {
  // This rejects indexes left over from before a row count shrank.
  if (!index.isValid() || index.row() >= rowCount())
    return {};
  const TRow& row = FRows[index.row()];
  // For a child-array row the tooltip explains the sublevel for every column, replacing the cell's
  // own text.
  if (row.ChildArray && role == Qt::ToolTipRole)
    return QString::fromLatin1(kChildArrayTip);
  if (row.ChildArray && role == Qt::FontRole && index.column() == kFileColumn) {
    QFont font;
    font.setItalic(true);
    return font;
  }
  // The Include column answers only CheckStateRole and has no text.
  if (index.column() == kInclude)
    return role == Qt::CheckStateRole ? QVariant(row.Include ? Qt::Checked : Qt::Unchecked)
                                      : QVariant();
  // ToolTipRole falls through to the cell text, so a long value shows in full on hover.
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
    return {};
  switch (index.column()) {
    case kFileColumn:
      return row.FileColumn;
    case kTableField:
      return GetTableField(index.row());
    case kFormat:
      return row.Format;
    case kNullIf:
      return row.NullIf;
    default:
      return {};
  }
}

bool TFieldMapModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= rowCount())
    return false;
  const int row = index.row();
  switch (index.column()) {
    case kInclude:
      if (role != Qt::CheckStateRole)
        return false;
      // Only Qt::Checked ticks the row; a partial state counts as unticked.
      SetInclude(row, value.toInt() == Qt::Checked);
      return true;
    case kTableField:
      if (role != Qt::EditRole)
        return false;
      SetTableField(row, value.toString());
      // The signal carries the name as it was stored, so a name not in the list is reported as "",
      // and it fires even when the pick is unchanged.
      emit TableFieldPicked(row, GetTableField(row));
      return true;
    case kFormat:
      if (role != Qt::EditRole)
        return false;
      SetFormat(row, value.toString());
      return true;
    case kNullIf:
      if (role != Qt::EditRole)
        return false;
      SetNullIf(row, value.toString());
      return true;
    default:
      return false;
  }
}

Qt::ItemFlags TFieldMapModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  switch (index.column()) {
    case kInclude:
      return base | Qt::ItemIsUserCheckable;
    case kFileColumn:
      return base;
    default:
      return base | Qt::ItemIsEditable;
  }
}

QVariant TFieldMapModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return {};
  if (orientation == Qt::Vertical)
    return section + 1;
  return section >= 0 && section < kColumnCount ? QString::fromLatin1(kHeaders[section])
                                                : QVariant();
}

void TFieldMapModel::SetRowCount(int count) {
  count = std::max(count, 0);
  beginResetModel();
  // resize keeps the contents of surviving rows, and new rows start at their defaults; the reset
  // makes views reread everything.
  FRows.resize(static_cast<std::size_t>(count));
  endResetModel();
}

void TFieldMapModel::RowChanged(int row, int firstColumn, int lastColumn) {
  emit dataChanged(index(row, firstColumn), index(row, lastColumn));
}

void TFieldMapModel::SetInclude(int row, bool value) {
  FRows.at(row).Include = value;
  RowChanged(row, kInclude, kInclude);
}

void TFieldMapModel::SetAllIncluded(bool value) {
  // Ticking all skips child-array rows, but clearing all unticks them too.
  for (TRow& row : FRows)
    if (!value || !row.ChildArray)
      row.Include = value;
  if (!FRows.empty())
    emit dataChanged(index(0, kInclude), index(rowCount() - 1, kInclude));
}

void TFieldMapModel::SetChildArray(int row, bool value) {
  FRows.at(row).ChildArray = value;
  // The whole row is signalled because the tooltip and italic font of every cell depend on this
  // flag.
  RowChanged(row, kInclude, kColumnCount - 1);
}

void TFieldMapModel::SetFileColumn(int row, const QString& text) {
  FRows.at(row).FileColumn = text;
  RowChanged(row, kFileColumn, kFileColumn);
}

QString TFieldMapModel::GetTableField(int row) const {
  const int at = FRows.at(row).TableField;
  // An index outside the current name list shows as an empty field.
  return at >= 0 && at < FTableFieldNames.size() ? FTableFieldNames.at(at) : QString();
}

void TFieldMapModel::SetTableField(int row, const QString& name) {
  // An empty name means no field; indexOf also gives -1 for a name not in the list.
  FRows.at(row).TableField = name.isEmpty() ? -1 : FTableFieldNames.indexOf(name);
  RowChanged(row, kTableField, kTableField);
}

void TFieldMapModel::SetFormat(int row, const QString& text) {
  FRows.at(row).Format = text;
  RowChanged(row, kFormat, kFormat);
}

void TFieldMapModel::SetNullIf(int row, const QString& text) {
  FRows.at(row).NullIf = text;
  RowChanged(row, kNullIf, kNullIf);
}

void TFieldMapModel::ClearRow(int row) {
  TRow& cells = FRows.at(row);
  cells.TableField = -1;
  cells.Format.clear();
  cells.NullIf.clear();
  // The range relies on Table Field, Format and NULLIF being adjacent columns.
  RowChanged(row, kTableField, kNullIf);
}

void TFieldMapModel::SetTableFieldNames(const QStringList& names) {
  FTableFieldNames = names;
  // Only indexes past the new list are dropped; a kept index now shows whichever name sits at that
  // position.
  for (TRow& row : FRows)
    if (row.TableField >= names.size())
      row.TableField = -1;
  if (!FRows.empty())
    emit dataChanged(index(0, kTableField), index(rowCount() - 1, kTableField));
}

}  // namespace lumbrix::ui

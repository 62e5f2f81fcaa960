/*
 * Serves a vector of index rows to a Qt table view as a flat three-column table whose cells the
 * grid can edit in place unless the model is read-only. SetRows replaces every row inside a model
 * reset, while InsertRow and RemoveRow wrap single-row changes in the matching begin/end calls so
 * attached views keep their selection and scroll state. The read-only flag is checked in both
 * flags and setData, so writes made directly through the model are refused too.
 */
#include "ui/dialogs/CreateTableIndexesModel.h"

namespace lumbrix::ui {

TCreateTableIndexesModel::TCreateTableIndexesModel(QObject* parent) : QAbstractTableModel(parent) {}

int TCreateTableIndexesModel::rowCount(const QModelIndex& parent) const {
  // A valid parent would be a cell; the table is flat, so only the invisible root has rows.
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TCreateTableIndexesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : colCount;
}

QVariant TCreateTableIndexesModel::data(const QModelIndex& index, int role) const {
  // Display and edit roles return the same stored string, so an editor opens on the current text;
  // every other role gets an empty variant.
  if (!index.isValid() || index.row() >= FRows.size() ||
      (role != Qt::DisplayRole && role != Qt::EditRole))
    return {};
  const TCreateTableIndex& r = FRows[index.row()];
  switch (index.column()) {
    case colIndexName:
      return r.IndexName;
    case colColumns:
      return r.Columns;
    case colIndexType:
      return r.IndexType;
    default:
      return {};
  }
}

bool TCreateTableIndexesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only the edit role writes; when read-only, returning false makes the view keep the old value.
  if (!index.isValid() || index.row() >= FRows.size() || FReadOnly || role != Qt::EditRole)
    return false;
  TCreateTableIndex& r = FRows[index.row()];
  if (index.column() == colIndexName)
    r.IndexName = value.toString();
  else if (index.column() == colColumns)
    r.Columns = value.toString();
  else
    r.IndexType = value.toString();
  // Signals just this one cell, so the view repaints only it.
  emit dataChanged(index, index);
  return true;
}

QVariant TCreateTableIndexesModel::headerData(int section, Qt::Orientation orientation,
                                              int role) const {
  if (role != Qt::DisplayRole)
    return {};
  // Row headers count from 1: section 0 shows 1, section 2 shows 3.
  if (orientation == Qt::Vertical)
    return section + 1;
  static const char* const kCaptions[colCount] = {"Index Name", "Columns", "Index Type"};
  // A section outside 0..2 gets an empty variant instead of reading past the captions.
  return section >= 0 && section < colCount ? QString(kCaptions[section]) : QVariant();
}

Qt::ItemFlags TCreateTableIndexesModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  const Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Without the editable flag the view opens no editor, which matches setData's refusal.
  return FReadOnly ? result : result | Qt::ItemIsEditable;
}

void TCreateTableIndexesModel::SetRows(const QVector<TCreateTableIndex>& rows) {
  beginResetModel();
  FRows = rows;
  endResetModel();
}

void TCreateTableIndexesModel::InsertRow(int row, const TCreateTableIndex& index) {
  // row may equal the row count to append: with 2 rows, InsertRow(2) adds a third at the end.
  beginInsertRows(QModelIndex(), row, row);
  FRows.insert(row, index);
  endInsertRows();
}

void TCreateTableIndexesModel::RemoveRow(int row) {
  beginRemoveRows(QModelIndex(), row, row);
  FRows.removeAt(row);
  endRemoveRows();
}

}  // namespace lumbrix::ui

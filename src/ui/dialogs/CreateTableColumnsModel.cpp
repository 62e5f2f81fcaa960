/*
 * Table model behind the create-table dialog's column grid, holding one TCreateTableColumn per row
 * in FRows. Three text columns are edited through EditRole and three flag columns through
 * CheckStateRole. SetFlag applies the Not Null rule and repaints all three flags. FReadOnly turns
 * off editing in setData and flags. The controller reshapes rows through SetRows, InsertRow,
 * RemoveRow and SetDataType, which send the matching reset, insert, remove or change signals.
 */
#include "ui/dialogs/CreateTableColumnsModel.h"

namespace lumbrix::ui {

TCreateTableColumnsModel::TCreateTableColumnsModel(QObject* parent) : QAbstractTableModel(parent) {}

int TCreateTableColumnsModel::rowCount(const QModelIndex& parent) const {
  // A valid parent would mean a child of a cell, and this flat table has none.
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TCreateTableColumnsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : colCount;
}

bool TCreateTableColumnsModel::IsFlagColumn(int column) {
  return column == colNotNull || column == colPrimaryKey || column == colAutoIncrement;
}

bool TCreateTableColumnsModel::Flag(int row, int column) const {
  const TCreateTableColumn& r = FRows[row];
  if (column == colNotNull)
    return r.NotNull;
  // Callers pass only flag columns, so any column other than the first two flags reads as Auto
  // Increment.
  return column == colPrimaryKey ? r.PrimaryKey : r.AutoIncrement;
}

QVariant TCreateTableColumnsModel::data(const QModelIndex& index, int role) const {
  // A row past the end returns an empty value instead of indexing FRows.
  if (!index.isValid() || index.row() >= FRows.size())
    return {};
  const TCreateTableColumn& r = FRows[index.row()];
  // Flag columns show only a check box: they answer CheckStateRole and nothing else, so no text is
  // drawn in them.
  if (IsFlagColumn(index.column()))
    return role == Qt::CheckStateRole
               ? QVariant(Flag(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked)
               : QVariant();
  if (role != Qt::DisplayRole && role != Qt::EditRole)
    return {};
  switch (index.column()) {
    case colFieldName:
      return r.FieldName;
    case colDataType:
      return r.DataType;
    case colDefault:
      return r.DefaultValue;
    default:
      return {};
  }
}

bool TCreateTableColumnsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= FRows.size() || FReadOnly)
    return false;
  const int row = index.row();
  if (IsFlagColumn(index.column())) {
    if (role != Qt::CheckStateRole)
      return false;
    // The view sends Qt::Checked as an integer (2); any other value unticks the flag.
    SetFlag(row, static_cast<TColumn>(index.column()),
            value.toInt() == static_cast<int>(Qt::Checked));
    return true;
  }
  if (role != Qt::EditRole)
    return false;
  TCreateTableColumn& r = FRows[row];
  // Any non-flag column other than Field Name and Data Type is taken as Default.
  if (index.column() == colFieldName)
    r.FieldName = value.toString();
  else if (index.column() == colDataType)
    r.DataType = value.toString();
  else
    r.DefaultValue = value.toString();
  emit dataChanged(index, index);
  return true;
}

void TCreateTableColumnsModel::SetFlag(int row, TColumn column, bool on) {
  TCreateTableColumn& r = FRows[row];
  if (column == colNotNull) {
    r.NotNull = on;
    // Unticking Not Null also clears Primary Key and Auto Increment, but ticking either of those
    // does not tick Not Null.
    if (!on)
      r.PrimaryKey = r.AutoIncrement = false;
  } else if (column == colPrimaryKey) {
    r.PrimaryKey = on;
  } else {
    r.AutoIncrement = on;
  }
  // The change range covers all three flag columns, because unticking Not Null can change the
  // other two.
  emit dataChanged(index(row, colNotNull), index(row, colAutoIncrement));
}

QVariant TCreateTableColumnsModel::headerData(int section, Qt::Orientation orientation,
                                              int role) const {
  if (role != Qt::DisplayRole)
    return {};
  // Row headers are numbered from 1.
  if (orientation == Qt::Vertical)
    return section + 1;
  static const char* const kCaptions[colCount] = {"Field Name", "Data Type",   "Default ",
                                                  "Not Null",   "Primary Key", "Auto Increament"};
  return section >= 0 && section < colCount ? QString(kCaptions[section]) : QVariant();
}

Qt::ItemFlags TCreateTableColumnsModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Read-only cells stay enabled and selectable; they only lose the edit and check flags.
  if (FReadOnly)
    return result;
  return result | (IsFlagColumn(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

void TCreateTableColumnsModel::SetRows(const QVector<TCreateTableColumn>& rows) {
  beginResetModel();
  FRows = rows;
  endResetModel();
}

void TCreateTableColumnsModel::InsertRow(int row, const TCreateTableColumn& column) {
  beginInsertRows(QModelIndex(), row, row);
  FRows.insert(row, column);
  endInsertRows();
}

void TCreateTableColumnsModel::RemoveRow(int row) {
  beginRemoveRows(QModelIndex(), row, row);
  FRows.removeAt(row);
  endRemoveRows();
}

void TCreateTableColumnsModel::SetDataType(int row, const QString& type) {
  // Writes without checking FReadOnly, so the controller can change types even in the view-only
  // mode.
  FRows[row].DataType = type;
  emit dataChanged(index(row, colDataType), index(row, colDataType));
}

}  // namespace lumbrix::ui

/*
 * Presents the rows of a TDBDataSet as a Qt table model and grows it in batches from an open
 * TDBQuery as the view asks for more. FRows mirrors the data set's record count and changes only
 * inside the begin and end notifications, so a view never sees a count that disagrees with the
 * data set. SetSource resets the model, and FFetchBlocked stops fetching while a run uses the
 * query. Edits go straight into the data set through SetValue.
 */
#include "ui/sql/SqlResultModel.h"

#include <QFont>

#include "db/access/DBDataSet.h"
#include "db/access/DBQuery.h"

namespace lumbrix::ui {

namespace {

// Memo and binary values can be long; the cell shows a marker and a click opens a viewer.
QString CellText(TFieldType type, const std::string& value) {
  if (IsBinaryType(type))
    return QStringLiteral("(BLOB)");
  // A memo shows only its first line, followed by "..." when more lines come: "a\nb" shows "a...".
  if (type == ftMemo || type == ftWideMemo) {
    QString text = QString::fromStdString(value);
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    return end < 0 ? text : text.left(end) + QStringLiteral("...");
  }
  return QString::fromStdString(value);
}

}  // namespace

TSqlResultModel::TSqlResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void TSqlResultModel::SetSource(TDBDataSet* data, TDBQuery* query) {
  beginResetModel();
  FData = data;
  FQuery = query;
  // Rows already in the data set show at once. More come through fetchMore.
  FRows = data ? static_cast<int>(data->RecordCount()) : 0;
  FFetched = FRows;
  endResetModel();
}

void TSqlResultModel::Reload() {
  SetSource(FData, FQuery);
}

int TSqlResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : FRows;
}

int TSqlResultModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !FData ? 0 : static_cast<int>(FData->FieldCount());
}

QVariant TSqlResultModel::data(const QModelIndex& index, int role) const {
  if (!FData || !index.isValid() || index.row() >= FRows)
    return {};
  const auto row = static_cast<std::size_t>(index.row());
  const auto col = static_cast<std::size_t>(index.column());
  const TDBDataSet::TValue& value = FData->Value(row, col);
  switch (role) {
    case Qt::DisplayRole:
      return value ? CellText(FData->FieldDef(col).DataType(), *value) : QString();
    case Qt::EditRole:
      // Editing starts from the whole value, not from the shortened display text.
      return value ? QString::fromStdString(*value) : QString();
    default:
      return {};
  }
}

bool TSqlResultModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!FData || !index.isValid() || role != Qt::EditRole)
    return false;
  const auto row = static_cast<std::size_t>(index.row());
  const auto col = static_cast<std::size_t>(index.column());
  const QString text = value.toString();
  const TDBDataSet::TValue& old = FData->Value(row, col);
  // An untouched empty cell of a null value stays null.
  if (!old && text.isEmpty())
    return false;
  if (old && *old == text.toStdString())
    return false;
  FData->SetValue(row, col, text.toStdString());
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

QVariant TSqlResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || !FData)
    return {};
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= columnCount())
      return {};
    return QString::fromStdString(FData->FieldDef(static_cast<std::size_t>(section)).FieldName());
  }
  // The vertical header numbers the rows from 1.
  return section + 1;
}

Qt::ItemFlags TSqlResultModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  const TFieldType type = FData->FieldDef(static_cast<std::size_t>(index.column())).DataType();
  // Binary columns cannot be edited in the cell, where their text is only the marker.
  if (!IsBinaryType(type))
    result |= Qt::ItemIsEditable;
  return result;
}

bool TSqlResultModel::canFetchMore(const QModelIndex& parent) const {
  // No fetching while blocked, without a source, or when the query is closed or at its end.
  return !parent.isValid() && !FFetchBlocked && FData && FQuery && FQuery->Active() &&
         !FQuery->Eof();
}

void TSqlResultModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent))
    return;
  // The new rows are read into a scratch set first, so the view is told of them before the
  // model's row count changes, as the view expects.
  TDBDataSet batch;
  batch.BeginLoad(*FQuery);
  const std::size_t read = batch.FetchFrom(*FQuery, kBatchSize);
  // An empty batch ends without telling the view anything.
  if (read == 0)
    return;
  // With FRows at 400 and 200 rows read, rows 400 to 599 are announced.
  beginInsertRows({}, FRows, FRows + static_cast<int>(read) - 1);
  FData->AppendFrom(std::move(batch));
  FRows = static_cast<int>(FData->RecordCount());
  FFetched += static_cast<qsizetype>(read);
  endInsertRows();
}

void TSqlResultModel::FetchAll() {
  // Reads until the query is at its end. Nothing is read while fetching is blocked.
  while (canFetchMore({}))
    fetchMore({});
}

int TSqlResultModel::AppendRow() {
  // The new empty row goes after the last row read so far, and its index is returned.
  const int row = FRows;
  beginInsertRows({}, row, row);
  FData->AppendRow();
  FRows = static_cast<int>(FData->RecordCount());
  endInsertRows();
  return row;
}

void TSqlResultModel::DeleteRow(int row) {
  if (!FData || row < 0 || row >= FRows)
    return;
  beginRemoveRows({}, row, row);
  FData->DeleteRow(static_cast<std::size_t>(row));
  FRows = static_cast<int>(FData->RecordCount());
  endRemoveRows();
}

}  // namespace lumbrix::ui

/*
 * Declares the record for one index row and the Qt model that shows a list of them in the
 * create-table dialog's "Indexes" grid, one field per grid column.
 */
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

namespace lumbrix::ui {

// One row of the "Indexes" grid.
struct TCreateTableIndex {
  QString IndexName;
  QString Columns;  // column names joined by ","
  // A new row starts as the second of the two values IndexTypes lists.
  QString IndexType = QStringLiteral("NON_UNIQUE");
};

// The rows of the create-table dialog's "Indexes" grid.
class TCreateTableIndexesModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // colCount is not a column; it equals the number before it (3) and sizes the header captions.
  enum TColumn { colIndexName, colColumns, colIndexType, colCount };

  explicit TCreateTableIndexesModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // row must lie in 0..rowCount()-1.
  const TCreateTableIndex& Row(int row) const { return FRows[row]; }
  const QVector<TCreateTableIndex>& Rows() const { return FRows; }
  void SetRows(const QVector<TCreateTableIndex>& rows);
  void InsertRow(int row, const TCreateTableIndex& index = {});
  void RemoveRow(int row);
  // flags and setData read the flag on each call.
  void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }

  // The values a row's type can take; the editor's choices come from here.
  static QStringList IndexTypes() { return {"UNIQUE", "NON_UNIQUE"}; }

 private:
  QVector<TCreateTableIndex> FRows;
  bool FReadOnly = false;
};

}  // namespace lumbrix::ui

#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

namespace lumbrix::ui {

// One row of the "Columns" grid.
struct TCreateTableColumn {
  QString FieldName;
  QString DataType;
  QString DefaultValue;
  bool NotNull = false;
  bool PrimaryKey = false;
  bool AutoIncrement = false;
};

// The rows of the create-table dialog's "Columns" grid. Unticking "Not Null" also unticks
// "Primary Key" and "Auto Increament", as a key or identity column cannot take nulls.
class TCreateTableColumnsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TColumn {
    colFieldName,
    colDataType,
    colDefault,
    colNotNull,
    colPrimaryKey,
    colAutoIncrement,
    colCount
  };

  explicit TCreateTableColumnsModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  const TCreateTableColumn& Row(int row) const { return FRows[row]; }
  const QVector<TCreateTableColumn>& Rows() const { return FRows; }
  void SetRows(const QVector<TCreateTableColumn>& rows);
  void InsertRow(int row, const TCreateTableColumn& column = {});
  void RemoveRow(int row);
  void SetDataType(int row, const QString& type);
  // A check-box column of the row, through the Not Null rule above.
  void SetFlag(int row, TColumn column, bool on);
  // No edits in the view-only mode.
  void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }

 private:
  static bool IsFlagColumn(int column);
  bool Flag(int row, int column) const;

  QVector<TCreateTableColumn> FRows;
  bool FReadOnly = false;
};

}  // namespace lumbrix::ui

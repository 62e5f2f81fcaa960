#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace lumbrix::ui {

// The rows of the field map grid: one row per source column, in source column order, with
// the columns "Include", "File Column", "Table Field", "Date/Number Format" and "NULLIF".
//
// "Table Field" is a list column: a cell holds the position of its name in the column's
// item list, -1 for none, so a name that is not in the list clears the choice. Programmatic
// changes go through the row operations and report nothing; a table field picked by the user
// through the grid raises TableFieldPicked.
class TFieldMapModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TColumn { kInclude = 0, kFileColumn, kTableField, kFormat, kNullIf, kColumnCount };

  explicit TFieldMapModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // New rows are unticked, empty and no child array.
  void SetRowCount(int count);
  bool GetInclude(int row) const { return FRows.at(row).Include; }
  void SetInclude(int row, bool value);
  // Ticking all leaves the child-array rows as they are: those are ticked one by one.
  void SetAllIncluded(bool value);
  // A row whose column carries an array that goes into a child table: automatic mapping
  // leaves it out, and the row says why in its tooltip.
  bool IsChildArray(int row) const { return FRows.at(row).ChildArray; }
  void SetChildArray(int row, bool value);
  QString GetFileColumn(int row) const { return FRows.at(row).FileColumn; }
  void SetFileColumn(int row, const QString& text);
  // The chosen name, empty for none.
  QString GetTableField(int row) const;
  int GetTableFieldIndex(int row) const { return FRows.at(row).TableField; }
  // Exact lookup in the item list; a name that is not there clears the choice.
  void SetTableField(int row, const QString& name);
  QString GetFormat(int row) const { return FRows.at(row).Format; }
  void SetFormat(int row, const QString& text);
  QString GetNullIf(int row) const { return FRows.at(row).NullIf; }
  void SetNullIf(int row, const QString& text);
  // Table field none, format and NULLIF empty.
  void ClearRow(int row);

  // The list column's items. Cells keep their positions; positions beyond the new list
  // become none.
  void SetTableFieldNames(const QStringList& names);
  const QStringList& TableFieldNames() const { return FTableFieldNames; }
  // The format column's combo items.
  void SetDateFormats(const QStringList& formats) { FDateFormats = formats; }
  const QStringList& DateFormats() const { return FDateFormats; }

 signals:
  void TableFieldPicked(int row, const QString& name);

 private:
  struct TRow {
    bool Include = false;
    QString FileColumn;
    int TableField = -1;
    QString Format;
    QString NullIf;
    bool ChildArray = false;
  };

  void RowChanged(int row, int firstColumn, int lastColumn);

  std::vector<TRow> FRows;
  QStringList FTableFieldNames;
  QStringList FDateFormats;
};

}  // namespace lumbrix::ui

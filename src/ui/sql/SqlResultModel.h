#pragma once

#include <QAbstractTableModel>

namespace lumbrix {
class TDBDataSet;
class TDBQuery;
}  // namespace lumbrix

namespace lumbrix::ui {

// The rows of the SQL window's query for its grid. The rows read so far live in the data
// set (edits are cached there until posted); further rows are read from the still open
// forward cursor a batch at a time when the grid scrolls towards the end, so a huge result
// shows at once and takes memory only for what was scrolled through.
class TSqlResultModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kBatchSize = 200;

  explicit TSqlResultModel(QObject* parent = nullptr);

  // Both not owned; the data set holds the rows already read from the query. Null detaches
  // the model (no rows, no columns).
  void SetSource(TDBDataSet* data, TDBQuery* query);
  // While blocked, no further rows are read (the query is busy on another thread).
  void SetFetchBlocked(bool blocked) { FFetchBlocked = blocked; }
  // Reads every remaining row.
  void FetchAll();
  // The number of rows read from the query so far (inserted rows not counted).
  qsizetype FetchedRows() const { return FFetched; }
  TDBDataSet* DataSet() const { return FData; }

  // Appends an empty row for the user to fill; returns its row.
  int AppendRow();
  void DeleteRow(int row);
  // After the data set's changes were applied or dropped.
  void Reload();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  TDBDataSet* FData = nullptr;
  TDBQuery* FQuery = nullptr;
  bool FFetchBlocked = false;
  int FRows = 0;
  qsizetype FFetched = 0;
};

}  // namespace lumbrix::ui

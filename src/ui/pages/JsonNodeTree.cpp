/*
 * Wraps the tree view's row selection: reads and sets the selected node in column 0, and re-emits
 * every selection change as a signal without arguments.
 */
#include "ui/pages/JsonNodeTree.h"

#include <QItemSelectionModel>

namespace lumbrix::ui {

QModelIndex TJsonNodeTree::SelectedNode() const {
  if (!selectionModel()) {
    return {};
  }
  const QModelIndexList rows = selectionModel()->selectedRows(0);
  return rows.isEmpty() ? QModelIndex() : rows.front();
}

void TJsonNodeTree::SelectNode(const QModelIndex& index) {
  if (!selectionModel() || !index.isValid()) {
    return;
  }
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TJsonNodeTree::selectionChanged(const QItemSelection& selected,
                                     const QItemSelection& deselected) {
  // The base handler still runs, so the view repaints the changed rows.
  QTreeView::selectionChanged(selected, deselected);
  emit SelectionChanged();
}

}  // namespace lumbrix::ui

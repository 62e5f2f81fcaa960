#pragma once

#include <QItemSelection>
#include <QTreeView>

namespace lumbrix::ui {

// The node tree of the JSON source page: a tree view that tells when its selection changed,
// so the page can hook (and silence) that one event like any control's change.
class TJsonNodeTree : public QTreeView {
  Q_OBJECT

 public:
  explicit TJsonNodeTree(QWidget* parent = nullptr) : QTreeView(parent) {}

  QModelIndex SelectedNode() const;
  // Makes the node the selected and current one.
  void SelectNode(const QModelIndex& index);

 signals:
  void SelectionChanged();

 protected:
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
};

}  // namespace lumbrix::ui

#pragma once

#include <QAbstractItemModel>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/pages/JsonNodeSource.h"

namespace lumbrix::ui {

// The node structure of a JSON file for the source page's tree, filled lazily one level per
// expansion from a node source. Column 0 holds the node's caption, column 1 what the node
// holds (the kind of value; the element count of an array).
//
// A node is addressed by its path: the root's caption, then per level "|" + caption, or,
// for a node captioned "{}" or "...", "^" + its index among its siblings ("{}|items^3").
class TJsonNodeTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  // An array lists at most this many "{}" children before "...".
  static constexpr int MaxListedElements = 10;

  explicit TJsonNodeTreeModel(QObject* parent = nullptr);
  ~TJsonNodeTreeModel() override;

  // Not owned; must outlive the model's loading.
  void SetNodeSource(TJsonNodeSource* source) { FSource = source; }

  void Clear();
  // One root node, marked as having children: an array for "[]", an object otherwise.
  QModelIndex SetRoot(const std::string& caption);
  QModelIndex Root() const;

  // Lists the node's children unless it has them already. Raises the source's errors; the
  // node is then marked as having no children.
  void LoadChildren(const QModelIndex& index);
  bool IsLoaded(const QModelIndex& index) const;
  // False while the node's children are those of a listing that stopped early.
  bool IsComplete(const QModelIndex& index) const;
  // What the listing could not tell cheaply, learnt elsewhere (the records of the root, the
  // rows of an array the preview counted): the exact count.
  void SetElementCount(const QModelIndex& index, std::int64_t count);
  // For a node whose listing was not complete (ListingIncomplete): its children's counts
  // are being worked out (shown as such), or no longer are.
  void SetCounting(const QModelIndex& index, bool counting);
  // The node's complete listing, worked out after the quick one: the children listed keep
  // their place (and their own children) and take the exact counts; those the quick listing
  // did not reach are added.
  void CompleteChildren(const QModelIndex& index, TJsonNodeListing& listing);
  // What the tree knows of the node; null for an invalid index.
  const TJsonNodeInfo* Info(const QModelIndex& index) const;
  std::string NodePath(const QModelIndex& index) const;
  std::string Caption(const QModelIndex& index) const;
  // The first child with exactly this caption; invalid when there is none.
  QModelIndex ChildByCaption(const QModelIndex& parent, const std::string& caption) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  // Loading started by the view (expanding a node); a failure is reported by LoadFailed.
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // What column 1 shows for a node: for an array counted only in part, the lower bound, and
  // whether the exact count is on its way.
  static QString HoldsText(TdwsJSONValueKind kind, std::int64_t elementCount,
                           bool countExact = true, bool counting = false);

 signals:
  void LoadFailed(const QString& message);
  // A node's listing stopped early to stay quick (see TJsonNodeListing::Complete).
  void ListingIncomplete(const QModelIndex& index);

 private:
  struct TItem {
    TJsonNodeInfo Info;
    TItem* Parent = nullptr;
    int Row = 0;
    bool Loaded = false;
    // The exact count of this node is being worked out.
    bool Counting = false;
    // The children listed are all there are.
    bool Complete = true;
    std::vector<std::unique_ptr<TItem>> Children;
  };

  TItem* ItemOf(const QModelIndex& index) const;
  QModelIndex IndexOf(TItem* item, int column = 0) const;
  void AddChildren(TItem* item, TJsonNodeListing& listing);
  void AppendChildren(TItem* item, std::vector<TJsonNodeInfo>& infos, std::size_t from);
  // The listing's children as the tree shows them: at most MaxListedElements elements.
  static std::vector<TJsonNodeInfo> Shown(TJsonNodeListing& listing);
  void RowChanged(TItem* item);
  static std::string PathStep(const TItem& item);

  TJsonNodeSource* FSource = nullptr;
  std::unique_ptr<TItem> FRoot;
};

}  // namespace lumbrix::ui

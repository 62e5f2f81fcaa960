/*
 * Keeps a lazily filled tree of owned TItem nodes under one root and serves it to a Qt view.
 * Expanding a node calls fetchMore, which asks the node source for one level by the node's path
 * and appends the rows. A listing that stopped early raises ListingIncomplete, after which
 * SetCounting and CompleteChildren update those same rows in place. Each index carries its item
 * pointer, so indexes go stale when Clear or SetRoot resets the model.
 */
#include "ui/pages/JsonNodeTreeModel.h"

#include <exception>
#include <utility>

namespace lumbrix::ui {

namespace {

constexpr int kColumnCount = 2;
const std::string kElementCaption = "{}";
// Stands for the elements past the cap, and is addressed by index like an element.
const std::string kMoreCaption = "...";

}  // namespace

TJsonNodeTreeModel::TJsonNodeTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

TJsonNodeTreeModel::~TJsonNodeTreeModel() = default;

void TJsonNodeTreeModel::Clear() {
  beginResetModel();
  FRoot.reset();
  endResetModel();
}

QModelIndex TJsonNodeTreeModel::SetRoot(const std::string& caption) {
  beginResetModel();
  FRoot = std::make_unique<TItem>();
  FRoot->Info.Caption = caption;
  FRoot->Info.HasChildren = true;
  // AddChildren fills in only an undefined kind, so this one stays.
  FRoot->Info.Kind = caption == "[]" ? jvkArray : jvkObject;
  endResetModel();
  return Root();
}

QModelIndex TJsonNodeTreeModel::Root() const {
  return FRoot ? createIndex(0, 0, FRoot.get()) : QModelIndex();
}

TJsonNodeTreeModel::TItem* TJsonNodeTreeModel::ItemOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TItem*>(index.internalPointer()) : nullptr;
}

QModelIndex TJsonNodeTreeModel::IndexOf(TItem* item, int column) const {
  // A null item, which is the root's parent, gives the invalid index.
  return item ? createIndex(item->Row, column, item) : QModelIndex();
}

bool TJsonNodeTreeModel::IsComplete(const QModelIndex& index) const {
  const TItem* item = ItemOf(index);
  return !item || item->Complete;
}

bool TJsonNodeTreeModel::IsLoaded(const QModelIndex& index) const {
  const TItem* item = ItemOf(index);
  return item && item->Loaded;
}

void TJsonNodeTreeModel::SetElementCount(const QModelIndex& index, std::int64_t count) {
  TItem* item = ItemOf(index);
  // An exact, equal count changes nothing; otherwise the count becomes exact, so "at least 500
  // elements" turns into the given figure.
  if (!item || (item->Info.ElementCount == count && item->Info.CountExact)) {
    return;
  }
  item->Info.ElementCount = count;
  item->Info.CountExact = true;
  RowChanged(item);
}

void TJsonNodeTreeModel::RowChanged(TItem* item) {
  // Repaints both columns of the item's row.
  emit dataChanged(IndexOf(item), IndexOf(item, kColumnCount - 1));
}

const TJsonNodeInfo* TJsonNodeTreeModel::Info(const QModelIndex& index) const {
  const TItem* item = ItemOf(index);
  return item ? &item->Info : nullptr;
}

void TJsonNodeTreeModel::SetCounting(const QModelIndex& index, bool counting) {
  TItem* item = ItemOf(index);
  if (!item) {
    return;
  }
  for (const auto& child : item->Children) {
    // Only inexact counts are marked, and only rows whose flag changes are repainted.
    if (!child->Info.CountExact && child->Counting != counting) {
      child->Counting = counting;
      RowChanged(child.get());
    }
  }
}

void TJsonNodeTreeModel::CompleteChildren(const QModelIndex& index, TJsonNodeListing& listing) {
  TItem* item = ItemOf(index);
  // An unloaded node has no quick listing to complete; expanding it lists it afresh.
  if (!item || !item->Loaded) {
    return;
  }
  item->Complete = listing.Complete;
  std::vector<TJsonNodeInfo> infos = Shown(listing);
  std::size_t kept = 0;
  // Rows match by position while captions agree; a matched child keeps its own children and takes
  // the new kind and counts.
  for (; kept < item->Children.size() && kept < infos.size(); ++kept) {
    TItem& child = *item->Children[kept];
    TJsonNodeInfo& info = infos[kept];
    if (child.Info.Caption != info.Caption) {
      break;
    }
    child.Counting = false;
    child.Info.Kind = info.Kind;
    child.Info.ElementCount = info.ElementCount;
    child.Info.CountExact = info.CountExact;
    // An expanded child keeps the HasChildren its own listing gave.
    if (!child.Loaded) {
      child.Info.HasChildren = info.HasChildren;
    }
    RowChanged(&child);
  }
  // Only the "..." that stood for the unread rest can differ; it gives way to what was read.
  if (kept < item->Children.size()) {
    // Example: a quick listing a, b, "..." against a complete a, b, c, d keeps two rows, removes
    // "..." and appends c and d as rows 2 and 3.
    beginRemoveRows(index, static_cast<int>(kept), static_cast<int>(item->Children.size()) - 1);
    item->Children.resize(kept);
    endRemoveRows();
  }
  AppendChildren(item, infos, kept);
}

void TJsonNodeTreeModel::LoadChildren(const QModelIndex& index) {
  TItem* item = ItemOf(index);
  if (!item || item->Loaded || !FSource) {
    return;
  }
  // Set before the source is asked, so a failing node is not fetched again.
  item->Loaded = true;
  TJsonNodeListing listing;
  try {
    listing = FSource->Children(NodePath(index));
  } catch (...) {
    // The node stays expandable no more: a node that cannot be read has nothing to list.
    emit layoutAboutToBeChanged();
    // Info then tells the page the node has nothing to list; the layout signals make the view ask
    // hasChildren again.
    item->Info.HasChildren = false;
    emit layoutChanged();
    // Rethrown so callers, fetchMore among them, see the source's error.
    throw;
  }
  AddChildren(item, listing);
}

std::vector<TJsonNodeInfo> TJsonNodeTreeModel::Shown(TJsonNodeListing& listing) {
  std::vector<TJsonNodeInfo> children;
  for (TJsonNodeInfo& child : listing.Children) {
    // The cap applies once MaxListedElements rows are taken and the next one is an element: 25
    // elements give ten "{}" rows and one "...".
    if (children.size() >= MaxListedElements && child.Caption == kElementCaption) {
      TJsonNodeInfo more;
      more.Caption = kMoreCaption;
      more.HasChildren = false;
      children.push_back(std::move(more));
      break;
    }
    children.push_back(std::move(child));
  }
  return children;
}

void TJsonNodeTreeModel::AddChildren(TItem* item, TJsonNodeListing& listing) {
  // A negative count means unknown and keeps the item's own.
  if (listing.ElementCount >= 0) {
    item->Info.ElementCount = listing.ElementCount;
  }
  if (item->Info.Kind == jvkUndefined) {
    item->Info.Kind = listing.Kind;
  }
  const QModelIndex index = IndexOf(item);
  emit dataChanged(index, IndexOf(item, kColumnCount - 1));
  std::vector<TJsonNodeInfo> children = Shown(listing);
  // An empty level makes the node a leaf.
  if (children.empty()) {
    emit layoutAboutToBeChanged();
    item->Info.HasChildren = false;
    emit layoutChanged();
  } else {
    AppendChildren(item, children, 0);
  }
  // Emitted after the rows exist, so a handler can mark them with SetCounting.
  item->Complete = listing.Complete;
  if (!listing.Complete) {
    emit ListingIncomplete(index);
  }
}

void TJsonNodeTreeModel::AppendChildren(TItem* item, std::vector<TJsonNodeInfo>& infos,
                                        std::size_t from) {
  // No empty range is announced when every info was already matched.
  if (from >= infos.size()) {
    return;
  }
  const int first = static_cast<int>(item->Children.size());
  beginInsertRows(IndexOf(item), first, first + static_cast<int>(infos.size() - from) - 1);
  for (std::size_t i = from; i < infos.size(); ++i) {
    auto child = std::make_unique<TItem>();
    child->Info = std::move(infos[i]);
    child->Parent = item;
    // Row is the position in the parent's list, which IndexOf and PathStep rely on.
    child->Row = static_cast<int>(item->Children.size());
    item->Children.push_back(std::move(child));
  }
  endInsertRows();
}

std::string TJsonNodeTreeModel::PathStep(const TItem& item) {
  if (item.Info.Caption == kElementCaption || item.Info.Caption == kMoreCaption) {
    // Elements and "..." are addressed by their index among siblings: row 3 under "items" gives
    // "^3".
    return "^" + std::to_string(item.Row);
  }
  return "|" + item.Info.Caption;
}

std::string TJsonNodeTreeModel::NodePath(const QModelIndex& index) const {
  const TItem* item = ItemOf(index);
  std::vector<const TItem*> chain;
  for (; item; item = item->Parent) {
    chain.push_back(item);
  }
  if (chain.empty()) {
    return {};
  }
  // The chain runs from node to root, so it is walked backwards; root "{}", child "items" and its
  // element at row 3 give "{}|items^3".
  std::string path = chain.back()->Info.Caption;
  for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
    path += PathStep(**it);
  }
  return path;
}

std::string TJsonNodeTreeModel::Caption(const QModelIndex& index) const {
  const TItem* item = ItemOf(index);
  return item ? item->Info.Caption : std::string();
}

QModelIndex TJsonNodeTreeModel::ChildByCaption(const QModelIndex& parent,
                                               const std::string& caption) const {
  const TItem* item = ItemOf(parent);
  if (!item) {
    return {};
  }
  for (const auto& child : item->Children) {
    if (child->Info.Caption == caption) {
      return IndexOf(child.get());
    }
  }
  return {};
}

QModelIndex TJsonNodeTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column < 0 || column >= kColumnCount || row < 0) {
    return {};
  }
  if (!parent.isValid()) {
    // The top level holds the root alone, at row 0.
    return row == 0 && FRoot ? createIndex(0, column, FRoot.get()) : QModelIndex();
  }
  const TItem* item = ItemOf(parent);
  if (!item || row >= static_cast<int>(item->Children.size())) {
    return {};
  }
  return createIndex(row, column, item->Children[static_cast<std::size_t>(row)].get());
}

QModelIndex TJsonNodeTreeModel::parent(const QModelIndex& child) const {
  const TItem* item = ItemOf(child);
  // The root's Parent is null, so its parent is the top level.
  return item ? IndexOf(item->Parent) : QModelIndex();
}

int TJsonNodeTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) {
    return FRoot ? 1 : 0;
  }
  // Only column 0 indexes have children.
  if (parent.column() != 0) {
    return 0;
  }
  return static_cast<int>(ItemOf(parent)->Children.size());
}

int TJsonNodeTreeModel::columnCount(const QModelIndex&) const {
  return kColumnCount;
}

bool TJsonNodeTreeModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) {
    return FRoot != nullptr;
  }
  const TItem* item = ItemOf(parent);
  if (parent.column() != 0) {
    return false;
  }
  // Before loading, HasChildren decides whether the view offers an expand arrow; after loading,
  // the actual rows decide.
  return item->Loaded ? !item->Children.empty() : item->Info.HasChildren;
}

bool TJsonNodeTreeModel::canFetchMore(const QModelIndex& parent) const {
  const TItem* item = ItemOf(parent);
  // Loaded is set on the first attempt, so each node is fetched at most once.
  return item && parent.column() == 0 && !item->Loaded && item->Info.HasChildren;
}

void TJsonNodeTreeModel::fetchMore(const QModelIndex& parent) {
  try {
    LoadChildren(parent);
  } catch (const std::exception& error) {
    // The view's call cannot report errors, so they become a signal.
    emit LoadFailed(QString::fromStdString(error.what()));
  }
}

QString TJsonNodeTreeModel::HoldsText(TdwsJSONValueKind kind, std::int64_t elementCount,
                                      bool countExact, bool counting) {
  switch (kind) {
    case jvkArray:
      if (elementCount < 0) {
        return QStringLiteral("array");
      }
      if (!countExact) {
        const QString bound = QStringLiteral("array, at least %L1 elements").arg(elementCount);
        // 500 counted so far while counting gives "array, at least 500 elements, counting…".
        return counting ? bound + QStringLiteral(", counting\u2026") : bound;
      }
      return elementCount == 1 ? QStringLiteral("array, 1 element")
                               : QStringLiteral("array, %L1 elements").arg(elementCount);
    case jvkObject:
      return QStringLiteral("object");
    case jvkString:
      return QStringLiteral("text");
    case jvkNumber:
      return QStringLiteral("number");
    case jvkBoolean:
      return QStringLiteral("true/false");
    case jvkNull:
      return QStringLiteral("null");
    case jvkUndefined:
      break;
  }
  return {};
}

QVariant TJsonNodeTreeModel::data(const QModelIndex& index, int role) const {
  const TItem* item = ItemOf(index);
  if (!item) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    return index.column() == 0 ? QString::fromStdString(item->Info.Caption)
                               : HoldsText(item->Info.Kind, item->Info.ElementCount,
                                           item->Info.CountExact, item->Counting);
  }
  if (role == Qt::ToolTipRole) {
    // The tooltip shows the path the source is asked with.
    return QString::fromStdString(NodePath(index));
  }
  return {};
}

QVariant TJsonNodeTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return {};
  }
  // Any section other than 0 is labelled "Holds".
  return section == 0 ? QStringLiteral("Node") : QStringLiteral("Holds");
}

}  // namespace lumbrix::ui

#include "ui/pages/JsonSourceView.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <memory>
#include <vector>

#include "base/StrUtils.h"
#include "source/SourceCaches.h"
#include "source/json/JsonArrayStream.h"
#include "source/reader/DataReader.h"
#include "source/text/TextFileUtils.h"
#include "ui/framework/EventSlot.h"
#include "ui/framework/FileNameEdit.h"
#include "ui/framework/WaitCursor.h"
#include "ui/pages/BackgroundJob.h"
#include "ui/pages/JsonListerNodeSource.h"
#include "ui/pages/JsonNodeTree.h"
#include "ui/pages/JsonNodeTreeModel.h"
#include "ui/pages/JsonSourceUIPackage.h"
#include "ui/pages/PageMessage.h"

namespace lumbrix::ui {

namespace {

constexpr int kPreviewRows = 10;
constexpr int kMaxColumnWidth = 200;
// Characters of a value a preview cell shows: a member holding a large array reads as its
// whole JSON text, which a grid cell need not carry.
constexpr qsizetype kMaxCellLength = 1000;
const QString kOnChange = QStringLiteral("OnChange");

QString Quoted(const QString& text) {
  return '"' + text + '"';
}

QString CellText(std::string_view value) {
  // Cut before decoding, on a character boundary, so a huge value is never copied whole.
  std::size_t end = std::min<std::size_t>(value.size(), kMaxCellLength * 4);
  while (end < value.size() && end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) {
    --end;
  }
  QString text = QString::fromUtf8(value.data(), static_cast<qsizetype>(end));
  if (text.size() > kMaxCellLength || end < value.size()) {
    text.truncate(kMaxCellLength);
    text += QStringLiteral("...");
  }
  return text;
}

// Sets a flag for the length of a scope.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : FFlag(flag), FOld(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = FOld; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

// One component of a records path: a name and the "^" indexes after it. An index that is not
// a number ends the list and is kept as text for the message.
struct TPathComponent {
  std::string Name;
  std::vector<int> Indexes;
  std::string BadIndex;
};

TPathComponent ParseComponent(const std::string& part) {
  TPathComponent component;
  const std::vector<std::string> pieces = SplitString(part, '^');
  component.Name = pieces.front();
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    int index = 0;
    const std::string& text = pieces[i];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (error != std::errc() || end != text.data() + text.size() || index < 0) {
      component.BadIndex = text;
      break;
    }
    component.Indexes.push_back(index);
  }
  return component;
}

}  // namespace

TJsonSourceView::TJsonSourceView(const TJsonSourceUIPackage& package,
                                 std::unique_ptr<TJsonNodeSource> nodeSource)
    : FDataFile(package.FDataFile),
      FShowAs(package.FShowAs),
      FNodes(package.FNodes),
      FFileContent(package.FFileContent),
      FSublevel(package.FSublevel),
      FValueNode(package.FValueNode),
      FRows(package.FRows),
      FSheet(package.FSheet),
      FNodeSource(nodeSource ? std::move(nodeSource) : std::make_unique<TJsonListerNodeSource>()) {
  // A large array's rows are counted away from the window's thread.
  FReader.SetDeferRowCount(true);
  // The model lives with the tree that shows it; the view only lends it the node source.
  FModel = new TJsonNodeTreeModel(FNodes);
  FModel->SetNodeSource(FNodeSource.get());
  FNodes->setModel(FModel);
  FNodes->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  FNodes->header()->resizeSection(0, 260);
  connect(FModel, &TJsonNodeTreeModel::LoadFailed, this, &TJsonSourceView::ShowMessage);
  connect(FModel, &TJsonNodeTreeModel::ListingIncomplete, this,
          &TJsonSourceView::ListingIncomplete);
  connect(FNodes, &QTreeView::expanded, this, &TJsonSourceView::NodeExpanded);
  connect(FDataFile->LineEdit(), &QLineEdit::editingFinished, this,
          &TJsonSourceView::FileEditFinished);

  TEventSlot::SetHandler(FDataFile, &TFileNameEdit::changed, kOnChange,
                         [this](QObject*) { FileEditChanged(); });
  TEventSlot::SetHandler(FShowAs, &QComboBox::currentIndexChanged, kOnChange,
                         [this](QObject*) { ShowAsChanged(); });
  TEventSlot::SetHandler(FNodes, &TJsonNodeTree::SelectionChanged, kOnChange,
                         [this](QObject*) { NodeSelected(); });
  TEventSlot::SetHandler(FSublevel, &QComboBox::currentIndexChanged, kOnChange,
                         [this](QObject*) { SublevelChanged(); });
  RegisterEvent(FDataFile, kOnChange);
  RegisterEvent(FNodes, kOnChange);
  RegisterEvent(FSublevel, kOnChange);
}

TJsonSourceView::~TJsonSourceView() {
  CancelListings();
  // The tree (and its model) may outlive the view; the node source does not.
  if (FModel) {
    FModel->SetNodeSource(nullptr);
  }
}

TJsonNodeTreeModel* TJsonSourceView::Model() const {
  return FModel;
}

QString TJsonSourceView::FileName() const {
  return FDataFile->FileName().trimmed();
}

bool TJsonSourceView::FileExists() const {
  const QString name = FileName();
  return !name.isEmpty() && QFileInfo(name).isFile();
}

void TJsonSourceView::ShowMessage(const QString& text) const {
  ShowPageMessage(FNodes, text);
}

void TJsonSourceView::FileEditChanged() {
  if (FileName().isEmpty()) {
    FOpenWhenTyped = false;
    return;
  }
  // While the user types, a name that is not (yet) a file waits for the end of typing.
  if (FDataFile->LineEdit()->hasFocus() && !FileExists()) {
    FOpenWhenTyped = true;
    return;
  }
  FOpenWhenTyped = false;
  OpenFile();
}

void TJsonSourceView::FileEditFinished() {
  if (!FOpenWhenTyped) {
    return;
  }
  OpenNamedFile();
}

void TJsonSourceView::OpenNamedFile() {
  FOpenWhenTyped = false;
  if (FileName().isEmpty()) {
    return;
  }
  // A page showing a file chosen elsewhere (the folder's first file) keeps the records node
  // chosen in the file before: every file of the set is read with that one path, so a new
  // first file must not silently put the automatic choice in its place.
  if (!FDataFile->isEnabled() && FValueNodeChosen && !FValueNodePath.empty()) {
    OpenFileAtValueNode();
  } else {
    OpenFile();
  }
}

bool TJsonSourceView::BeginOpen() {
  if (!FileExists()) {
    ShowMessage("Json File: " + Quoted(FileName()) + " not exists.");
    return false;
  }
  FOpenedFile = FileName();
  FOpenedStamp = GetFileStamp(FOpenedFile.toStdString());
  FTextStale = true;
  if (FShowAs->currentIndex() == 1) {
    LoadTextPreview();
  }
  return true;
}

void TJsonSourceView::PaintTree() {
  // The tree shows before the preview reads the first rows, which can take long.
  if (FNodes->isVisible()) {
    FNodes->doItemsLayout();
    FNodes->viewport()->repaint();
  }
}

bool TJsonSourceView::TreeEventsLive() const {
  const TEventSlot* slot = TEventSlot::Find(FNodes, kOnChange);
  return slot && slot->Handler();
}

void TJsonSourceView::OpenFile() {
  if (!BeginOpen()) {
    return;
  }
  TWaitCursor wait;
  bool listed = false;
  {
    TFlagScope moving(FMovingTree);
    listed = BuildTreeRoot() && AutoSelect();
  }
  if (!listed) {
    // The file's own error is shown; the rows of the file shown before are not its rows.
    ClearPreview();
    return;
  }
  PaintTree();
  // The selection the page arrived at counts as the user's, unless loading silenced it; but
  // it was not chosen by anyone, so a later file may choose again.
  if (TreeEventsLive()) {
    NodeSelected();
  }
  FValueNodeChosen = false;
}

void TJsonSourceView::OpenFileAtValueNode() {
  if (!BeginOpen()) {
    return;
  }
  TWaitCursor wait;
  bool listed = false;
  {
    TFlagScope moving(FMovingTree);
    listed = BuildTreeRoot();
  }
  if (!listed) {
    ClearPreview();
    return;
  }
  PaintTree();
  NavigateToValueNode();
  if (TreeEventsLive()) {
    DoChange(FNodes);
  }
}

void TJsonSourceView::SetFileName(const QString& fileName) {
  const QString name = fileName.trimmed();
  if (!name.isEmpty() && name == FOpenedFile && FileName() == name &&
      GetFileStamp(name.toStdString()) == FOpenedStamp) {
    return;
  }
  {
    // The edit's own change handling would open the file a second time.
    const QSignalBlocker blocker(FDataFile);
    FDataFile->SetFileName(fileName);
  }
  OpenNamedFile();
}

void TJsonSourceView::LoadTextPreview() {
  if (!FTextStale) {
    return;
  }
  FTextStale = false;
  try {
    const std::string file = FileName().toStdString();
    const std::int64_t lines = TSourceCaches::Process().LineCounts().GetCount(file);
    FFileContent->setText(QString::fromStdString(FileExcerpt(file, lines)));
  } catch (const std::exception& error) {
    FFileContent->clear();
    ShowMessage(QString::fromStdString(error.what()));
  }
}

void TJsonSourceView::ShowAsChanged() {
  const bool asFile = FShowAs->currentIndex() == 1;
  if (asFile) {
    TWaitCursor wait;
    LoadTextPreview();
  }
  FFileContent->setVisible(asFile);
  FNodes->setVisible(!asFile);
}

bool TJsonSourceView::BuildTreeRoot() {
  CancelListings();
  FModel->Clear();
  std::string marker;
  try {
    FNodeSource->SetFileName(FileName().toStdString());
    marker = FNodeSource->RootMarker();
  } catch (const std::exception& error) {
    ShowMessage(QString::fromStdString(error.what()));
    return false;
  }
  FNodes->SelectNode(FModel->SetRoot(marker));
  return true;
}

bool TJsonSourceView::LoadChildren(const QModelIndex& index) {
  try {
    FModel->LoadChildren(index);
    return true;
  } catch (const std::exception& error) {
    ShowMessage(QString::fromStdString(error.what()));
    return false;
  }
}

bool TJsonSourceView::LoadAndExpand(const QModelIndex& index) {
  if (!LoadChildren(index)) {
    return false;
  }
  FNodes->expand(index);
  return true;
}

bool TJsonSourceView::AutoSelect() {
  const QModelIndex root = FModel->Root();
  if (!root.isValid() || !LoadAndExpand(root)) {
    return false;
  }
  const std::string marker = FModel->Caption(root);
  const int children = FModel->rowCount(root);
  const QModelIndex first = FModel->index(0, 0, root);
  if (marker == "[]" && children > 0 && FModel->Caption(first) == "{}") {
    LoadAndExpand(first);
    FNodes->SelectNode(root);
  } else if (marker == "{}" && children == 1) {
    FNodes->SelectNode(first);
  } else if (marker == "{}") {
    SelectRecordsArray(root);
  }
  FNodes->scrollToTop();
  return true;
}

bool TJsonSourceView::SelectRecordsArray(const QModelIndex& root) {
  // The root stays selected as designed, unless its preview would parse a large document
  // whole: then the array of records it holds is the useful choice (the one the listing
  // stopped in, else the longest).
  try {
    if (!TJsonReader::ParsesWholeLargeDocument(FileName().toStdString(), FModel->Caption(root))) {
      return false;
    }
  } catch (const std::exception&) {
    return false;  // the preview reports the file's error
  }
  QModelIndex chosen;
  const TJsonNodeInfo* best = nullptr;
  for (int r = 0; r < FModel->rowCount(root); ++r) {
    const QModelIndex child = FModel->index(r, 0, root);
    const TJsonNodeInfo* info = FModel->Info(child);
    if (info->Kind != jvkArray || !info->HasChildren) {
      continue;
    }
    if (!best ||
        (best->CountExact && (!info->CountExact || info->ElementCount > best->ElementCount))) {
      best = info;
      chosen = child;
    }
  }
  if (!chosen.isValid()) {
    return false;
  }
  FNodes->SelectNode(chosen);
  return true;
}

void TJsonSourceView::ListingIncomplete(const QModelIndex& index) {
  TCompleteListing listing = FNodeSource->CompleteListing(FModel->NodePath(index));
  if (!listing) {
    return;
  }
  FModel->SetCounting(index, true);
  new TBackgroundJob(
      [this, listing = std::move(listing)](const std::atomic<bool>& cancel) {
        auto result = std::make_shared<TJsonNodeListing>(listing(cancel));
        return TBackgroundJob::TFinish([this, result](TBackgroundJob& job) {
          if (job.Node().isValid()) {
            FModel->CompleteChildren(job.Node(), *result);
          }
        });
      },
      QPersistentModelIndex(index),
      [this](TBackgroundJob& job, const QString& message) {
        FModel->SetCounting(job.Node(), false);
        ShowMessage(message);
      },
      this);
}

bool TJsonSourceView::CompleteListingNow(const QModelIndex& index) {
  if (FModel->IsComplete(index)) {
    return false;
  }
  TCompleteListing listing = FNodeSource->CompleteListing(FModel->NodePath(index));
  if (!listing) {
    return false;
  }
  // The stored node may lie beyond where the quick listing stopped: reaching it reads that
  // far anyway.
  try {
    const std::atomic<bool> never = false;
    TJsonNodeListing complete = listing(never);
    FModel->CompleteChildren(index, complete);
    return true;
  } catch (const std::exception& error) {
    ShowMessage(QString::fromStdString(error.what()));
    return false;
  }
}

void TJsonSourceView::CountRowsLater() {
  const std::string file = FileName().toStdString();
  const std::string key = file + '\0' + FValueNodePath;
  if (FRowCountJob && FRowCountKey == key) {
    return;  // counting already
  }
  delete FRowCountJob;
  const QModelIndex selected = FNodes->SelectedNode();
  const QModelIndex node = FModel->NodePath(selected) == FValueNodePath ? selected : QModelIndex();
  FRowCountKey = key;
  FRowCountJob = new TBackgroundJob(
      [this, file, path = FValueNodePath,
       stamp = GetFileStamp(file)](const std::atomic<bool>& cancel) {
        const std::int64_t count = TJsonArrayStream::CountPass(file, path, &cancel);
        return TBackgroundJob::TFinish([this, file, path, stamp, count](TBackgroundJob& job) {
          TJsonArrayStream::KeepCount(file, path, count, stamp);
          if (job.Node().isValid()) {
            FModel->SetElementCount(job.Node(), count);
          }
          if (FileName().toStdString() == file && FValueNodePath == path) {
            ShowRowCount(count);
          }
        });
      },
      QPersistentModelIndex(node),
      [this](TBackgroundJob&, const QString& message) { ShowMessage(message); }, this);
}

void TJsonSourceView::ShowRowCount(std::int64_t count) {
  FRows->setText(QString::number(count) + " Rows");
}

void TJsonSourceView::CancelListings() {
  for (TBackgroundJob* job : findChildren<TBackgroundJob*>(Qt::FindDirectChildrenOnly)) {
    delete job;
  }
}

void TJsonSourceView::ClearPreview() {
  FValueNode->clear();
  FRows->clear();
  FSheet->clear();
  FSheet->setRowCount(0);
  FSheet->setColumnCount(0);
}

void TJsonSourceView::NodeExpanded(const QModelIndex& index) {
  if (FMovingTree) {
    return;
  }
  LoadChildren(index);
  FNodes->SelectNode(index);
}

void TJsonSourceView::NodeSelected() {
  if (FMovingTree) {
    return;
  }
  const QModelIndex selected = FNodes->SelectedNode();
  if (!selected.isValid()) {
    return;
  }
  FValueNodePath = FModel->NodePath(selected);
  FValueNodeChosen = true;
  RefreshPreview();
  DoChange(FNodes);
}

void TJsonSourceView::SublevelChanged() {
  if (FileName().isEmpty()) {
    return;
  }
  RefreshPreview();
  DoChange(FSublevel);
}

int TJsonSourceView::GetSubLevel() const {
  return FSublevel->currentText().toInt();
}

void TJsonSourceView::SetSubLevel(int level) {
  const int index = FSublevel->findText(QString::number(level));
  if (index < 0) {
    ShowMessage("Can not set SubLevel to " + Quoted(QString::number(level)) + ".");
  } else {
    FSublevel->setCurrentIndex(index);
  }
  RefreshPreview();
}

void TJsonSourceView::SetValueNode(const std::string& path) {
  FValueNodePath = path;
  FValueNodeChosen = !path.empty();
  NavigateToValueNode();
}

void TJsonSourceView::NavigateToValueNode() {
  QModelIndex current = FModel->Root();
  if (current.isValid()) {
    TFlagScope moving(FMovingTree);
    const std::string rootCaption = FModel->Caption(current);
    bool reached = LoadAndExpand(current);
    const std::vector<std::string> parts = SplitString(FValueNodePath, '|');
    for (std::size_t i = 0; reached && i < parts.size(); ++i) {
      if (parts[i].empty() || parts[i] == "{}" || parts[i] == "[]") {
        continue;
      }
      const TPathComponent component = ParseComponent(parts[i]);
      const QString name = QString::fromStdString(component.Name);
      // "[]^3" first: the records of the file, that is the root itself.
      QModelIndex child = i == 0 && component.Name == rootCaption
                              ? current
                              : FModel->ChildByCaption(current, component.Name);
      if (!child.isValid() && CompleteListingNow(current)) {
        child = FModel->ChildByCaption(current, component.Name);
      }
      if (!child.isValid() || !component.BadIndex.empty()) {
        ShowMessage("Node: " + Quoted(name) + " not exists.");
        break;
      }
      reached = child == current || LoadAndExpand(child);
      current = child;
      for (const int index : component.Indexes) {
        if (!reached) {
          break;
        }
        const int count = FModel->rowCount(current);
        if (count < index + 1) {
          ShowMessage("Node " + Quoted(name) + " child count is " + QString::number(count) +
                      ", index is " + QString::number(index));
          reached = false;
          break;
        }
        current = FModel->index(index, 0, current);
        reached = LoadAndExpand(current);
      }
    }
    FNodes->SelectNode(current);
    FNodes->scrollTo(current);
  }
  RefreshPreview();
}

bool TJsonSourceView::RefusePreview() {
  const std::string file = FileName().toStdString();
  if (!TJsonReader::ParsesWholeLargeDocument(file, FValueNodePath)) {
    return false;
  }
  ClearPreview();
  const std::string component = FValueNodePath.substr(FValueNodePath.rfind('|') + 1);
  FValueNode->setText(QString::fromStdString(component));
  const std::int64_t megabytes = (FileSize(file) + (1 << 20) - 1) >> 20;
  const QString reason = "No preview: " + Quoted(QString::fromStdString(FValueNodePath)) +
                         " is not an array of records, and reading it would load the whole " +
                         QStringLiteral("%L1 MB").arg(megabytes) +
                         " document into memory. Select the array that holds the records.";
  FSheet->setColumnCount(1);
  FSheet->setRowCount(1);
  FSheet->setHorizontalHeaderLabels({QStringLiteral("Preview")});
  auto* item = new QTableWidgetItem(reason);
  item->setToolTip(reason);
  FSheet->setItem(0, 0, item);
  FSheet->setColumnWidth(0, std::max(FSheet->viewport()->width(), kMaxColumnWidth));
  FSheet->setWordWrap(true);
  FSheet->resizeRowToContents(0);
  return true;
}

void TJsonSourceView::RefreshPreview() {
  if (!FileExists()) {
    return;
  }
  TWaitCursor wait;
  try {
    if (FRowCountJob && FRowCountKey != FileName().toStdString() + '\0' + FValueNodePath) {
      delete FRowCountJob;
    }
    if (RefusePreview()) {
      return;
    }
    FReader.Close();
    FReader.SetFileName(FileName().toStdString());
    FReader.SetDataItem(FValueNodePath);
    FReader.SetSublevel(GetSubLevel());
    FReader.Open();
    FValueNode->setText(QString::fromStdString(FReader.NodeComponent()));
    if (FReader.RowCountDeferred()) {
      // A large array: its first rows show now, its count when a pass over it is done.
      FRows->setText(QStringLiteral("at least %1 Rows, counting\u2026").arg(FReader.RowCount()));
      CountRowsLater();
    } else {
      ShowRowCount(FReader.RowCount());
      // The lister does not count the records of the file; the reader just did.
      const QModelIndex root = FModel->Root();
      if (FModel->Caption(root) == "[]" && FValueNodePath == "[]") {
        FModel->SetElementCount(root, FReader.RowCount());
      }
    }
    FillSheet();
  } catch (const std::exception& error) {
    ShowMessage(QString::fromStdString(error.what()));
  }
  FReader.Close();
}

void TJsonSourceView::FillSheet() {
  const int columns = FReader.ColumnCount();
  const int rows = static_cast<int>(std::min<std::int64_t>(FReader.RowCount(), kPreviewRows));
  FSheet->clear();
  FSheet->setRowCount(0);  // rows come back at the default height
  FSheet->setColumnCount(columns + 1);
  FSheet->setRowCount(std::max(rows, 0));
  QStringList header{QString()};
  for (int c = 0; c < columns; ++c) {
    header << QString::fromUtf8(FReader.ColumnName(c));
  }
  FSheet->setHorizontalHeaderLabels(header);
  for (int r = 0; r < rows; ++r) {
    auto* number = new QTableWidgetItem(QString::number(r + 1));
    if (r > 0) {
      try {
        FReader.Next();
      } catch (const ERecordReadError& error) {
        // The record that does not parse shows as an empty row marked with the parser's
        // message; the rows after it follow as the run would read them.
        number->setIcon(FSheet->style()->standardIcon(QStyle::SP_MessageBoxWarning));
        number->setToolTip(QString::fromStdString(error.what()));
      }
    }
    FSheet->setItem(r, 0, number);
    for (int c = 0; c < columns; ++c) {
      FSheet->setItem(r, c + 1, new QTableWidgetItem(CellText(FReader.ColumnValue(c))));
    }
  }
  FSheet->resizeColumnsToContents();
  for (int c = 0; c <= columns; ++c) {
    FSheet->setColumnWidth(c, std::min(FSheet->columnWidth(c), kMaxColumnWidth));
  }
}

bool TJsonSourceView::Validate() {
  if (!FDataFile->isEnabled()) {
    return true;
  }
  if (FileName().isEmpty()) {
    ShowMessage(QStringLiteral("Please select data file."));
    FDataFile->setFocus();
    return false;
  }
  if (!FileExists()) {
    ShowMessage("Json File: " + Quoted(FileName()) + " not exists.");
    return false;
  }
  return true;
}

}  // namespace lumbrix::ui

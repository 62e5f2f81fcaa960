#pragma once

#include <QModelIndex>
#include <QPointer>
#include <QString>

#include <memory>
#include <string>

#include "base/SafeFile.h"
#include "source/json/JsonReader.h"
#include "ui/framework/DataConvertView.h"
#include "ui/pages/JsonNodeSource.h"

class QComboBox;
class QLabel;
class QTableWidget;
class QsciScintilla;

namespace lumbrix::ui {

class TBackgroundJob;
class TFileNameEdit;
class TJsonNodeTree;
class TJsonNodeTreeModel;
class TJsonSourceUIPackage;

// The JSON source page's behaviour: opens the file into the node tree (one level per
// expansion) and the text preview, keeps the records node (the path of the selected tree
// node) and previews the first rows as they will be read.
//
// The file edit's, the tree's and the sublevel box's change events are registered, so that
// loading a session into the page reports nothing; expanding a node and "Show As" stay live.
// Every problem is shown as a message on the page; nothing raises out of the view.
// Main thread only; the readers are opened and closed around each display operation. What
// would read a large document from end to end (a listing that stopped early, the rows of a
// large array) runs on a worker thread with its own reader, and its result lands in the tree
// and the labels when it is done; opening another file or closing the page cancels it.
class TJsonSourceView : public TDataConvertView {
  Q_OBJECT

 public:
  // The controls stay the page's; the view lists nodes through `nodeSource` when given,
  // else through the core's node lister.
  explicit TJsonSourceView(const TJsonSourceUIPackage& package,
                           std::unique_ptr<TJsonNodeSource> nodeSource = nullptr);
  ~TJsonSourceView() override;

  // Reads the file into the page: text preview, tree root, automatic selection.
  void OpenFile();
  // Sets the edit, then opens the file (nothing to open for an empty name). The file the page
  // shows already, unchanged on disk, is not opened again: handing the folder's first file
  // over a second time keeps the records node the user chose in it. With the edit disabled
  // (the file is the folder's), a records node the user chose (or a session stored) is kept
  // and found in the new file instead of choosing one automatically.
  void SetFileName(const QString& fileName);
  // The edit's text, trimmed.
  QString FileName() const;
  // Keeps the records node, then expands the tree along it.
  void SetValueNode(const std::string& path);
  const std::string& ValueNodePath() const { return FValueNodePath; }
  int GetSubLevel() const;
  void SetSubLevel(int level);
  void RefreshPreview();
  bool Validate() override;

  TJsonNodeTreeModel* Model() const;

 private:
  void FileEditChanged();
  void FileEditFinished();
  void ShowAsChanged();
  void NodeExpanded(const QModelIndex& index);
  void NodeSelected();
  void SublevelChanged();

  // Opens the edit's file, at the kept records node when the page follows a folder.
  void OpenNamedFile();
  // Checks the file and notes what is opened; false (with the message shown) when missing.
  bool BeginOpen();
  // Opens the file and follows the records node kept from the file before.
  void OpenFileAtValueNode();
  void PaintTree();
  // Whether the tree's selection event is hooked, that is, not silenced by loading.
  bool TreeEventsLive() const;
  void LoadTextPreview();
  // False when the file could not be listed (the message is shown).
  bool BuildTreeRoot();
  bool AutoSelect();
  // In a large document whose root would be previewed by parsing it whole: selects the
  // root's array of records instead; false when there is none to tell.
  bool SelectRecordsArray(const QModelIndex& root);
  void ClearPreview();
  // The preview of a node the reader could only read by parsing a whole large document is
  // refused, with the reason in the grid; true when refused.
  bool RefusePreview();
  // A listing that stopped early is completed on a worker thread.
  void ListingIncomplete(const QModelIndex& index);
  // Lists the node's children to the end now, when its listing stopped early; false when
  // there was nothing to complete (or it failed, the message shown).
  bool CompleteListingNow(const QModelIndex& index);
  // The rows of a large array the preview did not count are counted on a worker thread.
  void CountRowsLater();
  void ShowRowCount(std::int64_t count);
  // Cancels and waits for the work still running for the tree and the preview.
  void CancelListings();
  void NavigateToValueNode();
  // False when the node's children could not be listed (the message is shown).
  bool LoadChildren(const QModelIndex& index);
  bool LoadAndExpand(const QModelIndex& index);
  void FillSheet();
  bool FileExists() const;
  void ShowMessage(const QString& text) const;

  TFileNameEdit* FDataFile;
  QComboBox* FShowAs;
  TJsonNodeTree* FNodes;
  QsciScintilla* FFileContent;
  QComboBox* FSublevel;
  QLabel* FValueNode;
  QLabel* FRows;
  QTableWidget* FSheet;

  // Owned by the tree, which may go first.
  QPointer<TJsonNodeTreeModel> FModel;
  std::unique_ptr<TJsonNodeSource> FNodeSource;
  // For display only: the session's own reader belongs to its options.
  TJsonReader FReader;
  std::string FValueNodePath;
  // Chosen by the user or loaded from a session, rather than picked by opening the file.
  bool FValueNodeChosen = false;
  // The file the tree shows, as it was when opened.
  QString FOpenedFile;
  TFileStamp FOpenedStamp;
  // The text preview is read when it is first shown after a file was opened.
  bool FTextStale = false;
  // A typed name of no existing file, opened (and reported) once typing is finished.
  bool FOpenWhenTyped = false;
  // Counting the rows of the records node shown, and what it counts: file and path.
  QPointer<TBackgroundJob> FRowCountJob;
  std::string FRowCountKey;
  // The view itself is moving the tree; its expansions and selections are not the user's.
  bool FMovingTree = false;
};

}  // namespace lumbrix::ui

#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <memory>

#include "ui/sql/SqlExecution.h"

class QAction;
class QEventLoop;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QThread;
class QToolBar;
class QsciScintilla;

namespace lumbrix {
class TDBDataSet;
class TDBObjectFactory;
class TDBQuery;
class TDBScript;
class TDefinedValuesParser;
}  // namespace lumbrix

namespace lumbrix::ui {

class TPanDBGrid;
class TSqlMruList;
class TSqlResultModel;
class TTextViewerForm;

// An SQL window: an editor over one database connection, its statements run on request and
// their results shown below. Lives as a child window of the main window's MDI area.
//
// A run goes to a worker thread, so the window keeps painting and "Stop Execute" can
// interrupt the statement through the connection; while it runs, the window leaves the
// query, the script and the result rows alone.
class TSqlForm : public QWidget {
  Q_OBJECT
 public:
  explicit TSqlForm(QWidget* parent = nullptr);
  ~TSqlForm() override;

  // The factory whose connection the window runs on; not owned, must outlive the window.
  void SetDBObjectFactory(TDBObjectFactory* factory);
  void SetSqlText(const QString& sql);
  QString SqlText() const;
  // Loads an SQL file into the editor.
  void LoadSqlFile(const QString& fileName);
  // Puts the statement into the editor and runs it at once.
  void SetSqlAndRun(const QString& sql);
  // Runs the selection, or the whole text without one. Returns at once; Running() tells
  // whether the run still goes on, and RunFinished is emitted at its end.
  void RunSql();
  // Shows the window as an ordinary modal window that runs its text first.
  void RunModal();
  bool Running() const { return FWorker != nullptr; }
  // Asks the running statement to stop (the "Stop Execute" action).
  void StopExecute();
  // Applies the grid's cached edits to the database (the navigator's "Post"); false when
  // the database refused them (the message is in the memo, in red).
  bool PostEdits();
  // Whether the grid holds edits not yet posted to the database.
  bool HasPendingEdits() const;
  // Asks what becomes of the grid's unposted edits before the window goes: posted,
  // discarded, or the closing called off. True when the window may go (also when there is
  // nothing to ask); false after "Cancel" or when the database refused the posting.
  bool ConfirmPendingEdits();
  // Saves the editor's text to the file and notes it in the recent list (nothing when empty).
  bool SaveSqlFile(const QString& fileName);

  QString StatusText() const;
  QString MessageText() const;
  bool MessageIsError() const { return FMessageIsError; }
  bool GridShown() const;
  TPanDBGrid* Grid() const { return FGrid; }
  TSqlResultModel* ResultModel() const { return FModel; }
  QsciScintilla* Editor() const { return FEditor; }

 signals:
  void RunFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildActions();
  void BuildLayout();
  QToolBar* BuildNavigator();
  void StartRun(const QString& sql);
  void OnRunFinished();
  void ShowFirstRows();
  void SetMessage(const QString& text, bool isError);
  void AddMessage(const QString& text);
  void SetMessageColour(bool isError);
  void ShowGrid(bool shown);
  void SetRunning(bool running);
  void OpenSqlFile();
  void SaveSql();
  void ChooseGridFont();
  void ShowCellViewer(const QModelIndex& index);
  void InsertGridRow();
  void DeleteGridRow();
  void CancelEdits();
  TNameValueList CollectMacroValues(std::string& sql);

  TDBObjectFactory* FFactory = nullptr;
  std::unique_ptr<TDBQuery> FQuery;
  std::unique_ptr<TDBScript> FScript;
  std::unique_ptr<TDBDataSet> FData;
  std::unique_ptr<TSqlExecution> FExecution;
  std::unique_ptr<TSqlMruList> FMruList;
  // The lines of the text being run; the values parser works on them in place.
  std::vector<std::string> FSqlLines;
  std::unique_ptr<TDefinedValuesParser> FValuesParser;
  QEventLoop* FModalLoop = nullptr;
  TSqlRunOutcome FOutcome;
  QThread* FWorker = nullptr;
  QElapsedTimer FRunClock;
  qint64 FElapsed = 0;
  qint64 FAffectedTotal = 0;
  bool FMessageIsError = false;
  bool FRecordCountOn = false;
  // Whether this run's first rows are in the grid already (shown while the count runs).
  bool FRowsShown = false;
  std::string FRunSql;

  QsciScintilla* FEditor = nullptr;
  QPlainTextEdit* FMemInfo = nullptr;
  QStackedWidget* FResultStack = nullptr;
  QWidget* FPnlGrid = nullptr;
  QWidget* FPnlInfo = nullptr;
  TPanDBGrid* FGrid = nullptr;
  TSqlResultModel* FModel = nullptr;
  QLabel* FStatusPanel = nullptr;
  TTextViewerForm* FTextViewer = nullptr;

  QAction* FActLoad = nullptr;
  QAction* FActSave = nullptr;
  QAction* FActClear = nullptr;
  QAction* FActRunSql = nullptr;
  QAction* FActPause = nullptr;
  QAction* FActWrap = nullptr;
  QAction* FActCopyGrid = nullptr;
  QAction* FActPasteGrid = nullptr;
  QAction* FActFont = nullptr;
  QAction* FActPost = nullptr;
  QAction* FActInsert = nullptr;
  QAction* FActDelete = nullptr;
  QAction* FActCancel = nullptr;
};

}  // namespace lumbrix::ui

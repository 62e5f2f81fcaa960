/*
 * Builds the SQL window's widgets and actions, runs the editor's text on a worker thread through
 * TSqlExecution, and shows the outcome either as a grid of rows or as a message memo. A run goes
 * from StartRun to TSqlExecution::Run on the worker, and then to OnRunFinished on the window's
 * thread through QThread::finished. ShowFirstRows may come earlier, through a queued call, when a
 * query's first rows are in and only its count remains. A non-null FWorker marks a run in
 * progress: RunSql and PostEdits return at once while it is set, and SetRunning disables the edit
 * actions and blocks the model's fetching. Grid edits stay cached in the data set until PostEdits
 * applies them to the one table the last run read.
 */
#include "ui/sql/SqlForm.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/Errors.h"
#include "base/Log.h"
#include "db/access/DBConnection.h"
#include "db/access/DBDataSet.h"
#include "db/access/DBQuery.h"
#include "db/access/DBScript.h"
#include "db/dictionary/DBDictionary.h"
#include "db/factory/DBObjectFactory.h"
#include "source/parsers/DefinedValuesParser.h"
#include "ui/sql/PanDBGrid.h"
#include "ui/sql/SqlMruList.h"
#include "ui/sql/SqlResultModel.h"
#include "ui/sql/TextViewerForm.h"

namespace lumbrix::ui {

namespace {

const QString kSqlFilter = QStringLiteral("Sql file (*.sql)");
// A memo value longer than this many bytes opens the text viewer when its cell is clicked.
constexpr std::size_t kLongMemo = 100;

// Creates an action owned by parent with the theme icon of the given name. When the theme lacks
// that icon and the fallback is not SP_CustomBase, the style's standard icon is used instead, so
// SP_CustomBase means no fallback. The hint serves as both tooltip and status tip.
QAction* MakeAction(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                    const char* icon, QStyle::StandardPixmap fallback = QStyle::SP_CustomBase) {
  QIcon themed = QIcon::fromTheme(QString::fromLatin1(icon));
  if (themed.isNull() && fallback != QStyle::SP_CustomBase)
    themed = parent->style()->standardIcon(fallback);
  auto* action = new QAction(themed, caption, parent);
  action->setObjectName(QString::fromLatin1(name));
  action->setToolTip(hint);
  action->setStatusTip(hint);
  return action;
}

// The tool button of an action, named and labelled for screen readers.
void NameButton(QToolBar* bar, QAction* action, const char* name) {
  // widgetForAction gives null for an action that is not on the bar, and then nothing is named.
  if (QWidget* button = bar->widgetForAction(action)) {
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(action->text());
    button->setAccessibleDescription(action->toolTip());
  }
}

// Milliseconds as a decimal count of seconds, e.g. 1500 gives "1.5".
QString Seconds(qint64 milliseconds) {
  return QString::number(static_cast<double>(milliseconds) / 1000.0);
}

// Bytes as upper-case hex, two digits per byte with no separators, e.g. the bytes 0x0A 0xFF give
// "0AFF".
QString HexText(const std::string& bytes) {
  return QString::fromLatin1(QByteArray::fromStdString(bytes).toHex()).toUpper();
}

// Splits at each '\n' and keeps empty pieces, so n newlines give n+1 lines: "a\n\nb" gives "a",
// "", "b", and an empty text gives one empty line. A '\r' stays at the end of its line. JoinLines
// puts the pieces back together exactly.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos)
      return lines;
    start = end + 1;
  }
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0)
      text += '\n';
    text += lines[i];
  }
  return text;
}

// A DEFINE line only sets values; the database must not see it. One inside a comment is
// a comment to the database anyway.
void BlankDefineLines(std::vector<std::string>& lines) {
  // The test trims the line, so leading blanks do not hide a DEFINE, and the match is
  // case-sensitive. The line is emptied rather than removed, so the other lines keep their
  // positions.
  for (std::string& line : lines)
    if (Trim(line).starts_with("DEFINE"))
      line.clear();
}

}  // namespace

// Owns the query, script and data set that the execution, the result model and the grid share. The
// values parser is bound to FSqlLines, which CollectMacroValues fills before each use.
TSqlForm::TSqlForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SqlForm"));
  setWindowTitle(QStringLiteral("Query"));
  FQuery = std::make_unique<TDBQuery>();
  FScript = std::make_unique<TDBScript>();
  FData = std::make_unique<TDBDataSet>();
  FExecution = std::make_unique<TSqlExecution>(*FQuery, *FScript, *FData);
  FMruList = std::make_unique<TSqlMruList>();
  FValuesParser = std::make_unique<TDefinedValuesParser>(FSqlLines);
  // The handler puts the entered text into value and returns whether the input dialog was
  // accepted.
  FValuesParser->SetAskHandler(
      [this](const std::string& title, const std::string& prompt, std::string& value) {
        bool ok = false;
        const QString text =
            QInputDialog::getText(this, QString::fromStdString(title),
                                  QString::fromStdString(prompt), QLineEdit::Normal, {}, &ok);
        value = text.toStdString();
        return ok;
      });
  FTextViewer = new TTextViewerForm(this);
  FModel = new TSqlResultModel(this);
  BuildActions();
  BuildLayout();
  // Starts idle, with Run enabled and Stop and the grid edit actions disabled.
  SetRunning(false);
}

// Disconnecting first keeps OnRunFinished from being called on a window that is being destroyed.
// The run is interrupted and waited for before the thread object is deleted, because deleting a
// QThread that still runs is not allowed.
TSqlForm::~TSqlForm() {
  if (FWorker) {
    disconnect(FWorker, nullptr, this, nullptr);
    StopExecute();
    FWorker->wait();
    delete FWorker;
    FWorker = nullptr;
  }
  // The model drops its pointers to the data set and the query before the query is closed.
  FModel->SetSource(nullptr, nullptr);
  FQuery->Close();
}

// Every action is parented to the window. Copy and Paste are connected to the grid in BuildLayout,
// since the grid does not exist yet.
void TSqlForm::BuildActions() {
  FActLoad = MakeAction(this, "actLoad", QStringLiteral("Open"), QStringLiteral("Open Sql File"),
                        "document-open", QStyle::SP_DialogOpenButton);
  FActLoad->setShortcut(QKeySequence::Open);
  connect(FActLoad, &QAction::triggered, this, &TSqlForm::OpenSqlFile);
  FActSave = MakeAction(this, "actSave", QStringLiteral("Save"), QStringLiteral("Save Sql"),
                        "document-save", QStyle::SP_DialogSaveButton);
  FActSave->setShortcut(QKeySequence::Save);
  connect(FActSave, &QAction::triggered, this, &TSqlForm::SaveSql);
  FActClear = MakeAction(this, "actClear", QStringLiteral("Clear"), QStringLiteral("Clear Text"),
                         "edit-clear", QStyle::SP_DialogResetButton);
  connect(FActClear, &QAction::triggered, this, [this] { FEditor->clear(); });
  FActRunSql = MakeAction(this, "actRunSql", QStringLiteral("Run"), QStringLiteral("Execute"),
                          "media-playback-start", QStyle::SP_MediaPlay);
  // F8 and F5 both run. WidgetWithChildrenShortcut makes them act only while focus is inside this
  // window or one of its children.
  FActRunSql->setShortcuts({QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_F5)});
  FActRunSql->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(FActRunSql, &QAction::triggered, this, &TSqlForm::RunSql);
  FActPause = MakeAction(this, "actPause", QStringLiteral("Stop Execute"),
                         QStringLiteral("Stop Fetch"), "media-playback-stop", QStyle::SP_MediaStop);
  connect(FActPause, &QAction::triggered, this, &TSqlForm::StopExecute);
  FActWrap = MakeAction(this, "actWrap", QStringLiteral("Word Wrap"), QStringLiteral("Word Wrap"),
                        "format-justify-left");
  FActWrap->setCheckable(true);
  connect(FActWrap, &QAction::toggled, this, [this](bool on) {
    FEditor->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
  });
  FActCopyGrid = MakeAction(this, "actCopyGrid", QStringLiteral("Copy"),
                            QStringLiteral("Copy From Grid"), "edit-copy");
  FActPasteGrid = MakeAction(this, "actPasteGrid", QStringLiteral("Paste"),
                             QStringLiteral("Paste To Grid"), "edit-paste");
  FActFont = MakeAction(this, "actFont", QStringLiteral("Font"), QStringLiteral("Font"),
                        "preferences-desktop-font");
  connect(FActFont, &QAction::triggered, this, &TSqlForm::ChooseGridFont);
  FActInsert =
      MakeAction(this, "actInsert", QStringLiteral("Insert"), QStringLiteral("Insert record"),
                 "list-add", QStyle::SP_FileDialogNewFolder);
  connect(FActInsert, &QAction::triggered, this, &TSqlForm::InsertGridRow);
  FActDelete = MakeAction(this, "actDelete", QStringLiteral("Delete"),
                          QStringLiteral("Delete record"), "list-remove", QStyle::SP_TrashIcon);
  connect(FActDelete, &QAction::triggered, this, &TSqlForm::DeleteGridRow);
  FActPost = MakeAction(this, "actPost", QStringLiteral("Post"), QStringLiteral("Post edit"),
                        "dialog-ok-apply", QStyle::SP_DialogApplyButton);
  connect(FActPost, &QAction::triggered, this, &TSqlForm::PostEdits);
  FActCancel =
      MakeAction(this, "actCancel", QStringLiteral("Cancel"), QStringLiteral("Cancel edit"),
                 "dialog-cancel", QStyle::SP_DialogCancelButton);
  connect(FActCancel, &QAction::triggered, this, &TSqlForm::CancelEdits);
}

// Needs FPnlGrid to exist, since the bar is its child. The buttons are named only after their
// actions are added, because widgetForAction has no widget before that.
QToolBar* TSqlForm::BuildNavigator() {
  auto* navigator = new QToolBar(FPnlGrid);
  navigator->setObjectName(QStringLiteral("dbnvgr1"));
  navigator->setAccessibleName(QStringLiteral("Data Navigator"));
  navigator->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  navigator->addAction(FActInsert);
  navigator->addAction(FActDelete);
  navigator->addAction(FActPost);
  navigator->addAction(FActCancel);
  NameButton(navigator, FActInsert, "btnInsert");
  NameButton(navigator, FActDelete, "btnDelete");
  NameButton(navigator, FActPost, "btnPost");
  NameButton(navigator, FActCancel, "btnCancel");
  return navigator;
}

// The results area is a stack holding the message memo and the grid panel, and ShowGrid switches
// between the two. The editor sits above it in a vertical splitter with a 1:2 stretch.
void TSqlForm::BuildLayout() {
  auto* toolBar = new QToolBar(this);
  toolBar->setObjectName(QStringLiteral("ToolBar2"));
  toolBar->setAccessibleName(QStringLiteral("SQL Tools"));
  toolBar->setOrientation(Qt::Vertical);
  toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  for (QAction* action : {FActLoad, FActSave, FActClear, FActRunSql, FActPause, FActWrap})
    toolBar->addAction(action);
  NameButton(toolBar, FActLoad, "tbLoad");
  NameButton(toolBar, FActSave, "tbSave");
  NameButton(toolBar, FActClear, "tbClear");
  NameButton(toolBar, FActRunSql, "tbRun");
  NameButton(toolBar, FActPause, "tbBreak");
  NameButton(toolBar, FActWrap, "btnWrap");

  FEditor = new QsciScintilla(this);
  FEditor->setObjectName(QStringLiteral("edtSql"));
  FEditor->setAccessibleName(QStringLiteral("SQL"));
  auto* lexer = new QsciLexerSQL(FEditor);
  FEditor->setLexer(lexer);
  FEditor->setMarginType(0, QsciScintilla::NumberMargin);
  FEditor->setMarginWidth(0, QStringLiteral("0000"));
  // The horizontal scroll bar only when a line is wider than the editor.
  FEditor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1);
  FEditor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1);
  FEditor->setMarginLineNumbers(0, true);
  FEditor->setUtf8(true);
  // F8 and F5 run from anywhere in the window, the grid included.
  addAction(FActRunSql);

  FPnlGrid = new QWidget(this);
  FPnlGrid->setObjectName(QStringLiteral("pnlGrid"));
  FGrid = new TPanDBGrid(FPnlGrid);
  FGrid->SetResultModel(FModel);
  FGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
  FGrid->addActions({FActFont, FActCopyGrid, FActPasteGrid});
  connect(FActCopyGrid, &QAction::triggered, FGrid, &TPanDBGrid::CopySelection);
  connect(FActPasteGrid, &QAction::triggered, FGrid, &TPanDBGrid::PasteToCell);
  // A click on a cell may open the text viewer for long memo or binary values.
  connect(FGrid, &QTableView::clicked, this, &TSqlForm::ShowCellViewer);
  auto* gridLayout = new QVBoxLayout(FPnlGrid);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->setSpacing(0);
  gridLayout->addWidget(BuildNavigator());
  gridLayout->addWidget(FGrid);

  FPnlInfo = new QWidget(this);
  FPnlInfo->setObjectName(QStringLiteral("pnlInfo"));
  FMemInfo = new QPlainTextEdit(FPnlInfo);
  FMemInfo->setObjectName(QStringLiteral("memInfo"));
  FMemInfo->setAccessibleName(QStringLiteral("Messages"));
  FMemInfo->setReadOnly(true);
  FMemInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* infoLayout = new QVBoxLayout(FPnlInfo);
  infoLayout->setContentsMargins(0, 0, 0, 0);
  infoLayout->addWidget(FMemInfo);

  FResultStack = new QStackedWidget(this);
  FResultStack->addWidget(FPnlInfo);
  FResultStack->addWidget(FPnlGrid);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(FEditor);
  splitter->addWidget(FResultStack);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 2);

  auto* statusBar = new QStatusBar(this);
  statusBar->setObjectName(QStringLiteral("SqlStatusBar"));
  statusBar->setAccessibleName(QStringLiteral("Status"));
  statusBar->setSizeGripEnabled(false);
  FStatusPanel = new QLabel(statusBar);
  FStatusPanel->setObjectName(QStringLiteral("SqlStatusPanel"));
  FStatusPanel->setAccessibleName(QStringLiteral("Status"));
  FStatusPanel->setMinimumWidth(50);
  statusBar->addWidget(FStatusPanel, 1);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->addWidget(toolBar);
  body->addWidget(splitter, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(body, 1);
  layout->addWidget(statusBar);
}

// The model is detached and the query closed before the connection changes, so no view reads rows
// through the old connection. A null factory leaves the query and the script without a connection,
// and RunSql then does nothing. The script gets as its data set the same query that the model
// reads.
void TSqlForm::SetDBObjectFactory(TDBObjectFactory* factory) {
  FFactory = factory;
  TDBConnection* connection = factory ? &factory->GetConnection() : nullptr;
  FModel->SetSource(nullptr, nullptr);
  FQuery->Close();
  FQuery->SetConnection(connection);
  FScript->SetConnection(connection);
  FScript->SetDataSet(FQuery.get());
}

void TSqlForm::SetSqlText(const QString& sql) {
  FEditor->setText(sql);
}

QString TSqlForm::SqlText() const {
  return FEditor->text();
}

// The file is read as UTF-8. On failure the memo shows the error in red and the editor keeps its
// text.
void TSqlForm::LoadSqlFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    SetMessage(QStringLiteral("Can not open \"%1\": %2").arg(fileName, file.errorString()), true);
    return;
  }
  FEditor->setText(QString::fromUtf8(file.readAll()));
}

// An empty editor gives false without touching the file. A failed open, write or flush puts the
// error in the memo. Only a successful save goes into the recent list and the status panel.
bool TSqlForm::SaveSqlFile(const QString& fileName) {
  if (FEditor->text().isEmpty())
    return false;
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(FEditor->text().toUtf8()) < 0 || !file.flush()) {
    SetMessage(QStringLiteral("Can not save \"%1\": %2").arg(fileName, file.errorString()), true);
    return false;
  }
  FMruList->AddFile(fileName.toStdString());
  FStatusPanel->setText(QStringLiteral("Sql File \"%1\" Saved").arg(fileName));
  return true;
}

void TSqlForm::SetSqlAndRun(const QString& sql) {
  SetSqlText(sql);
  RunSql();
}

void TSqlForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FEditor->setFocus();
}

// Pending grid edits are asked about only when no run is going. During a run the window closes
// after interrupting the run and waiting for the worker to end. Quitting FModalLoop ends the loop
// of RunModal.
void TSqlForm::closeEvent(QCloseEvent* event) {
  if (!FWorker && !ConfirmPendingEdits()) {
    event->ignore();
    return;
  }
  if (FWorker) {
    StopExecute();
    // This blocks the window's thread until the statement gives up after Interrupt. The finished
    // signal was emitted on the worker thread, so OnRunFinished still follows later through the
    // event loop.
    FWorker->wait();
  }
  QWidget::closeEvent(event);
  if (FModalLoop)
    FModalLoop->quit();
}

// Turns the window into a top-level, application-modal window and starts the run before showing
// it. It then blocks in a local event loop until closeEvent quits it. FModalLoop points at that
// loop only while exec runs.
void TSqlForm::RunModal() {
  setParent(nullptr);
  setWindowFlags(Qt::Window);
  setWindowModality(Qt::ApplicationModal);
  setWindowState(Qt::WindowNoState);
  resize(900, 600);
  RunSql();
  show();
  QEventLoop loop;
  FModalLoop = &loop;
  loop.exec();
  FModalLoop = nullptr;
}

// The text is split into FSqlLines, where the parser collects the DEFINE values and substitutes
// them in place. The DEFINE lines are then blanked and the lines joined back into sql. For each
// name FindScriptMacros reports in the result, AskValue supplies the value stored in the returned
// list.
TNameValueList TSqlForm::CollectMacroValues(std::string& sql) {
  FSqlLines = SplitLines(sql);
  FValuesParser->CollectDefines();
  FValuesParser->Substitute();
  BlankDefineLines(FSqlLines);
  sql = JoinLines(FSqlLines);
  TNameValueList values;
  for (const std::string& name : FindScriptMacros(sql))
    values.SetValue(name, FValuesParser->AskValue(name));
  return values;
}

// Ignored while a run goes on or without a connection. A selection, when there is one, runs in
// place of the whole text.
void TSqlForm::RunSql() {
  if (FWorker || !FQuery->Connection())
    return;
  StartRun(FEditor->hasSelectedText() ? FEditor->selectedText() : FEditor->text());
}

// Resets the counters and the clock, shows "Executing..." and detaches the model before anything
// starts, so no view reads the data set that the worker will fill.
void TSqlForm::StartRun(const QString& sql) {
  FElapsed = 0;
  FAffectedTotal = 0;
  FRunClock.start();
  FStatusPanel->clear();
  SetMessage(QStringLiteral("Executing..."), false);
  ShowGrid(false);
  FModel->SetSource(nullptr, nullptr);

  TSqlRunRequest request;
  request.Sql = sql.toStdString();
  request.FirstBatch = TSqlResultModel::kBatchSize;
  // A dictionary error only turns the record count off for this run.
  try {
    request.RecordCount = FFactory && FFactory->GetDictionary().CanUseRecordCount(request.Sql);
  } catch (const ELumbrixError&) {
    request.RecordCount = false;
  }
  TLog::GetLogger().Info(request.Sql);
  // Macro collection may show dialogs, so it runs here on the window's thread. It rewrites
  // request.Sql: the log line above holds the text as written, while FRecordCountOn, FRunSql and
  // the worker see the text after substitution.
  request.MacroValues = CollectMacroValues(request.Sql);
  // The count is shown only when the dictionary allows it and the text is a countable query.
  FRecordCountOn = request.RecordCount && TSqlExecution::IsQueryText(request.Sql) &&
                   TSqlExecution::CountableQuery(request.Sql);
  FRunSql = request.Sql;

  // Both callbacks run on the worker thread, so they only queue work onto the window's thread,
  // with this as the context object.
  FExecution->OnAffectedProgress = [this](std::int64_t total) {
    QMetaObject::invokeMethod(
        this,
        [this, total] { SetMessage(QStringLiteral("Executing... %1 Affected").arg(total), false); },
        Qt::QueuedConnection);
  };
  FExecution->OnFirstRows = [this] {
    QMetaObject::invokeMethod(this, &TSqlForm::ShowFirstRows, Qt::QueuedConnection);
  };
  FRowsShown = false;
  FEditor->viewport()->setCursor(Qt::WaitCursor);
  // The request is captured by value, so the worker has its own copy. FOutcome is written by the
  // worker and read in OnRunFinished after the thread has finished.
  FWorker = QThread::create([this, request] { FOutcome = FExecution->Run(request); });
  // finished is emitted on the worker thread, so OnRunFinished is called through the event loop on
  // the window's thread.
  connect(FWorker, &QThread::finished, this, &TSqlForm::OnRunFinished);
  // SetRunning comes before start, so Run is disabled and fetching is blocked before the worker
  // touches the query.
  SetRunning(true);
  FWorker->start();
}

// Shows the grid as soon as the first batch is in while the count still runs. Setting FRowsShown
// makes OnRunFinished skip its own model reset.
void TSqlForm::ShowFirstRows() {
  // The run may have ended (and shown the rows) before this queued call arrives.
  if (!FWorker || FRowsShown)
    return;
  FRowsShown = true;
  FMemInfo->clear();
  FModel->SetSource(FData.get(), FQuery.get());
  ShowGrid(true);
  FGrid->FitColumns();
  FStatusPanel->setText(QStringLiteral("Counting records..."));
}

// Only asks the connection to interrupt. The run ends, and OnRunFinished follows, once the
// statement gives up.
void TSqlForm::StopExecute() {
  if (FWorker && FQuery->Connection())
    FQuery->Connection()->Interrupt();
}

// Called on the window's thread after the worker has ended. deleteLater is used rather than delete
// because this is called from the thread's own finished signal.
void TSqlForm::OnRunFinished() {
  FWorker->deleteLater();
  FWorker = nullptr;
  SetRunning(false);
  FEditor->viewport()->setCursor(Qt::IBeamCursor);
  FElapsed = FRunClock.elapsed();
  FAffectedTotal = FOutcome.AffectedTotal;

  // The "Executing..." line goes; what the run reported stays.
  FMemInfo->clear();
  // An error is reported first, followed by a blank line, and the memo turns red. The rows or the
  // affected count still follow it.
  if (!FOutcome.Error.empty()) {
    AddMessage(QString::fromStdString(FOutcome.Error));
    AddMessage(QString());
    SetMessageColour(true);
  }
  // A query keeps the grid that ShowFirstRows set up, or sets it up now. Its status line gives the
  // count only when counting was on and the count came, e.g. "1200 record(s)  2.35 second(s)".
  if (FOutcome.QueryOpen) {
    if (!FRowsShown) {
      FModel->SetSource(FData.get(), FQuery.get());
      FGrid->FitColumns();
    }
    ShowGrid(true);
    QString status;
    if (FRecordCountOn && FOutcome.RecordCount)
      status = QStringLiteral("%1 record(s)  ").arg(*FOutcome.RecordCount);
    FStatusPanel->setText(status + Seconds(FElapsed) + QStringLiteral(" second(s)"));
  } else {
    ShowGrid(false);
    AddMessage(QStringLiteral("%1 Affected").arg(FAffectedTotal));
    AddMessage(Seconds(FElapsed) + QStringLiteral(" seconds. "));
  }
  emit RunFinished();
}

void TSqlForm::SetRunning(bool running) {
  // While running, the model must not fetch, because the worker may be reading the query.
  FActRunSql->setEnabled(!running);
  FActPause->setEnabled(running);
  FModel->SetFetchBlocked(running);
  // Rows that could not be read while the count ran are read now if the view wants them.
  if (!running)
    FGrid->FetchIfAtEnd();
  // Paste and the navigator actions are off during a run. Copy and Font stay on.
  for (QAction* action : {FActPost, FActInsert, FActDelete, FActCancel, FActPasteGrid})
    action->setEnabled(!running);
}

// Replaces the whole memo, unlike AddMessage, which appends one line.
void TSqlForm::SetMessage(const QString& text, bool isError) {
  FMemInfo->setPlainText(text);
  SetMessageColour(isError);
}

void TSqlForm::AddMessage(const QString& text) {
  FMemInfo->appendPlainText(text);
}

// The colour applies to the whole memo, and the flag is what MessageIsError reports.
void TSqlForm::SetMessageColour(bool isError) {
  FMessageIsError = isError;
  QPalette palette = FMemInfo->palette();
  palette.setColor(QPalette::Text, isError ? Qt::red : Qt::black);
  FMemInfo->setPalette(palette);
}

void TSqlForm::ShowGrid(bool shown) {
  FResultStack->setCurrentWidget(shown ? FPnlGrid : FPnlInfo);
}

bool TSqlForm::GridShown() const {
  return FResultStack->currentWidget() == FPnlGrid;
}

QString TSqlForm::StatusText() const {
  return FStatusPanel->text();
}

QString TSqlForm::MessageText() const {
  return FMemInfo->toPlainText();
}

// Returns true when there is nothing to do: during a run, when the model has no rows, or when no
// updates are pending. The updates go to the table named in FRunSql, which is the last run's text
// after macro substitution.
bool TSqlForm::PostEdits() {
  if (FWorker || !FModel->DataSet() || !FData->UpdatesPending())
    return true;
  // The editor of a cell still open holds a value not yet in the rows.
  FGrid->setCurrentIndex(FGrid->currentIndex());
  try {
    // An empty table name and any error from ApplyUpdates both end in the catch below.
    const std::string table = TSqlExecution::SelectedTable(FRunSql);
    if (table.empty())
      throw ELumbrixError("The rows can not be changed: the statement does not read one table");
    FData->ApplyUpdates(*FQuery->Connection(), table, {});
    FStatusPanel->setText(QStringLiteral("Changes posted"));
    return true;
  } catch (const ELumbrixError& error) {
    // The grid stays with its pending changes; the message goes where the window keeps
    // messages, and to the status panel, which is in view beside the grid.
    AddMessage(QString::fromUtf8(error.what()));
    AddMessage(QString());
    SetMessageColour(true);
    FStatusPanel->setText(QString::fromUtf8(error.what()));
    return false;
  }
}

// When the model has no rows, there are no pending edits, whatever the data set holds.
bool TSqlForm::HasPendingEdits() const {
  return FModel->DataSet() && FData && FData->UpdatesPending();
}

bool TSqlForm::ConfirmPendingEdits() {
  // A cell still being edited counts: its value goes into the rows first.
  if (FModel->DataSet())
    FGrid->setCurrentIndex(FGrid->currentIndex());
  if (!HasPendingEdits())
    return true;
  // Save is relabelled "Post" and is the default button. Escape gives Cancel, which keeps the
  // window open.
  QMessageBox box(QMessageBox::Question, windowTitle(),
                  QStringLiteral("The grid has changes that are not posted to the database.\n"
                                 "Post them before the window closes?"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setObjectName(QStringLiteral("PendingEditsBox"));
  box.button(QMessageBox::Save)->setText(QStringLiteral("Post"));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return PostEdits();
    case QMessageBox::Discard:
      // Discard drops the cached updates and reloads the model from the data set.
      CancelEdits();
      return true;
    default:
      return false;
  }
}

// All remaining rows are read first, so the new row goes after the last row of the result and not
// after the last batch read so far. The current cell then moves to the new row's first column.
void TSqlForm::InsertGridRow() {
  if (!FModel->DataSet())
    return;
  FModel->FetchAll();
  const int row = FModel->AppendRow();
  FGrid->setCurrentIndex(FModel->index(row, 0));
}

// Without a current cell nothing is deleted. The model also ignores rows out of range.
void TSqlForm::DeleteGridRow() {
  const QModelIndex index = FGrid->currentIndex();
  if (index.isValid())
    FModel->DeleteRow(index.row());
}

// After the data set's cached updates are cancelled, Reload resets the model so its row count and
// cells are read again from the data set.
void TSqlForm::CancelEdits() {
  if (!FModel->DataSet())
    return;
  FData->CancelUpdates();
  FModel->Reload();
}

// A cancelled dialog gives an empty name, and then nothing happens. Otherwise the chosen file is
// loaded and added to the recent list.
void TSqlForm::OpenSqlFile() {
  const QString fileName =
      QFileDialog::getOpenFileName(this, QStringLiteral("Open Sql File"), {}, kSqlFilter);
  if (fileName.isEmpty())
    return;
  LoadSqlFile(fileName);
  FMruList->AddFile(fileName.toStdString());
}

// An empty editor skips the dialog. The default suffix adds ".sql" to a name typed without one.
void TSqlForm::SaveSql() {
  if (FEditor->text().isEmpty())
    return;
  QFileDialog dialog(this, QStringLiteral("Save Sql"), {}, kSqlFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("sql"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  SaveSqlFile(dialog.selectedFiles().constFirst());
}

void TSqlForm::ChooseGridFont() {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, FGrid->font(), this, QStringLiteral("Font"));
  // A cancelled font dialog leaves the grid's font as it was.
  if (ok)
    FGrid->setFont(font);
}

// A memo value opens the viewer only when it is longer than kLongMemo bytes or spans lines: a
// 150-byte one-line value opens it, a 40-byte one does not. A binary value opens it as hex, and a
// null binary value as empty text. Other types never open the viewer.
void TSqlForm::ShowCellViewer(const QModelIndex& index) {
  if (!index.isValid() || !FModel->DataSet())
    return;
  const auto row = static_cast<std::size_t>(index.row());
  const auto col = static_cast<std::size_t>(index.column());
  const TFieldType type = FData->FieldDef(col).DataType();
  const TDBDataSet::TValue& value = FData->Value(row, col);
  // SQLite reports every TEXT column as a memo; a short one-line value is read in the cell,
  // so only a value the cell cannot show whole opens the viewer.
  if ((type == ftMemo || type == ftWideMemo) && value &&
      (value->size() > kLongMemo || value->find('\n') != std::string::npos))
    FTextViewer->ShowText(QString::fromStdString(*value));
  else if (type == ftVarBytes || type == ftBlob)
    FTextViewer->ShowText(value ? HexText(*value) : QString());
}

}  // namespace lumbrix::ui

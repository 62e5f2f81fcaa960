/*
 * Builds the main window and routes its commands. The actions made in CreateActions feed the
 * menus, the toolbar and the tree menu, and most commands run through RunGuarded, so an exception
 * becomes a message instead of leaving the slot. The destination factory is read afresh through
 * DestFactory each time it is needed, because logging on may replace it. Logon points the facade
 * and the object tree at the factory; logoff first closes every SQL child, then clears the tree.
 * SetLoggedOn enables and disables the commands by connection state, and after the first show a
 * queued call asks for logon and may then open the start dialog.
 */
#include "ui/main/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "app/App.h"
#include "app/LogonBatchFileCreator.h"
#include "base/UserFolders.h"
#include "db/dictionary/DBDictionary.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "session/ConvertTypeOptions.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/framework/HelpPages.h"
#include "ui/framework/NamedWidget.h"
#include "ui/logon/LogonForms.h"
#include "ui/main/AppSettings.h"
#include "ui/main/DBInfoDlg.h"
#include "ui/main/DBObjectView.h"
#include "ui/main/ErrorDisplay.h"
#include "ui/main/FormManager.h"
#include "ui/main/LoadOptionDlg.h"
#include "ui/main/LogViewerForm.h"
#include "ui/main/SelectSourceFileTypeDlg.h"
#include "ui/main/StartTaskDlg.h"
#include "ui/main/ThemeIcon.h"
#include "ui/wizards/WizardEntry.h"

namespace lumbrix::ui {

namespace {

QAction* MakeMenuItem(QMenu* menu, const QString& name, const QString& caption) {
  // The menu owns the action; the object name lets it be found with findChild.
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  return action;
}

QToolButton* MakeToolButton(QToolBar* bar, const QString& name, QAction* action) {
  auto* button = new QToolButton(bar);
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  Named(button, name, action->text());
  bar->addWidget(button);
  return button;
}

// A drop-down button whose button part does nothing: only its menu chooses.
QToolButton* MakeDropDownButton(QToolBar* bar, const QString& name, const QString& caption,
                                const QString& hint, const QString& icon, QMenu* menu) {
  auto* button = new QToolButton(bar);
  button->setText(caption);
  button->setIcon(ThemeIcon(icon));
  button->setToolTip(hint);
  button->setMenu(menu);
  // MenuButtonPopup splits the button into a button part and an arrow that opens the menu.
  button->setPopupMode(QToolButton::MenuButtonPopup);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  Named(button, name, caption);
  bar->addWidget(button);
  return button;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent),
      FSettings(std::make_unique<TAppSettings>()),
      FDBFacade(std::make_unique<TDBFacade>()) {
  setObjectName("MainForm");
  setAccessibleName(kProductName);
  // Guarded, so a failed load shows its error and the window is still built with whatever
  // FSettings holds.
  RunGuarded(this, [this] { FSettings->Load(); });
  // Actions come first: the tree menu built in CreateClientArea adds FAct1To1 and FActNTo1, and
  // the menus and toolbar list them later.
  CreateActions();
  CreateEditActions();
  CreateClientArea();
  // DestFactory is passed as a function, so each new SQL window asks for the factory current at
  // that moment.
  FFormManager = std::make_unique<TDBConvertFormManager>(this, FMdiArea, FTabs, &DestFactory);
  // The view is given the tree menu built above, and its commands go in front of the import items
  // already in it.
  FDBObjectView = new TDBObjectView(FTvDB, FPnlSchema, FLblSchema, FCbbSchema, FPmTree, this);
  connect(FDBObjectView, &TDBObjectView::ViewTableData, this,
          [this] { RunGuarded(this, [this] { ViewTableData(); }); });
  CreateMenus();
  CreateToolBar();
  statusBar()->setObjectName("stbMain");
  setWindowTitle(kProductName);
  FSelectSourceTypeDlg = new TSelectSourceFileTypeDlg(this);
  resize(1024, 700);
  // Must follow CreateToolBar, since it enables the buttons made there; the window starts with
  // every connected command disabled.
  SetLoggedOn(false);
}

TMainForm::~TMainForm() {
  // The children go first: they work on the factory the facade looks at.
  FMdiArea->closeAllSubWindows();
  FFormManager.reset();
}

TDBObjectFactory* TMainForm::DestFactory() {
  return GlobalDestDBObjectFactory;
}

QAction* TMainForm::MakeAction(const QString& name, const QString& caption, const QString& hint,
                               const QString& icon) {
  auto* action = new QAction(ThemeIcon(icon), caption, this);
  action->setObjectName(name);
  // An empty hint falls back to the caption for the tooltip, while the status tip stays empty.
  action->setToolTip(hint.isEmpty() ? caption : hint);
  action->setStatusTip(hint);
  return action;
}

void TMainForm::CreateActions() {
  FActLogon = MakeAction("actLogon", "Logon", "Logon", "network-connect");
  FActLogoff = MakeAction("actLogoff", "Logoff", "Logoff", "network-disconnect");
  FActQuery = MakeAction("actQuery", "Sql Query", "Sql Query", "document-new");
  FActQuery->setShortcut(QKeySequence::New);
  FActOpenSql = MakeAction("actOpenSql", "Open Sql File", "", "document-open");
  FActOpenSql->setShortcut(QKeySequence::Open);
  FAct1To1 = MakeAction("act1To1", "Import 1 File to 1 Table", "Import 1 File to 1 Table",
                        "document-import");
  FActNTo1 = MakeAction("actNTo1", "Import N Files to 1 Table", "Import N Files to 1 Table",
                        "folder-open");
  FActOpen1To1Session = MakeAction("actOpen1To1Session", "Open 1 To 1 Session",
                                   "Open 1 To 1 Session", "document-open-recent");
  FActOpenNTo1Session = MakeAction("actOpenNTo1Session", "Open N To 1 Session",
                                   "Open N To 1 Session", "document-open-recent");
  FActCreateBatchFile = MakeAction("actCreateBatchFile", "Create Batch File", "", "text-x-script");
  FActExit = MakeAction("actExit", "Exit", "", "application-exit");
  FActExit->setShortcut(QKeySequence::Quit);
  FActViewTableData =
      MakeAction("actViewTableData", "View Table Data", "View Table Data", "x-office-spreadsheet");

  // Wraps a member command so any exception it throws is reported by RunGuarded instead of leaving
  // the signal.
  const auto guarded = [this](void (TMainForm::*command)()) {
    return [this, command] { RunGuarded(this, [this, command] { (this->*command)(); }); };
  };
  connect(FActLogon, &QAction::triggered, this, guarded(&TMainForm::Logon));
  connect(FActLogoff, &QAction::triggered, this, guarded(&TMainForm::Logoff));
  connect(FActQuery, &QAction::triggered, this,
          [this] { RunGuarded(this, [this] { FFormManager->NewQuery(); }); });
  connect(FActOpenSql, &QAction::triggered, this, guarded(&TMainForm::OpenSqlFileDialog));
  connect(FAct1To1, &QAction::triggered, this, guarded(&TMainForm::Import1To1));
  connect(FActNTo1, &QAction::triggered, this, guarded(&TMainForm::ImportNTo1));
  connect(FActOpen1To1Session, &QAction::triggered, this, guarded(&TMainForm::Open1To1Session));
  connect(FActOpenNTo1Session, &QAction::triggered, this, guarded(&TMainForm::OpenNTo1Session));
  connect(FActCreateBatchFile, &QAction::triggered, this, guarded(&TMainForm::CreateBatchFile));
  // Exit goes through close, so closeEvent still asks the SQL children before anything ends.
  connect(FActExit, &QAction::triggered, this, &QWidget::close);
  connect(FActViewTableData, &QAction::triggered, this, guarded(&TMainForm::ViewTableData));
}

void TMainForm::CreateEditActions() {
  // The standard edit commands act on whichever edit has the focus; they are in no menu, and
  // an edit that has the focus serves its own keys first.
  struct TEditAction {
    const char* Name;
    const char* Caption;
    QKeySequence::StandardKey Key;
    const char* Slot;
  };
  // A null slot marks Delete, for which widgets share no slot; it is sent as a key press instead.
  static const TEditAction kEditActions[] = {
      {"EditCut1", "Cu&t", QKeySequence::Cut, "cut"},
      {"EditCopy1", "&Copy", QKeySequence::Copy, "copy"},
      {"EditPaste1", "&Paste", QKeySequence::Paste, "paste"},
      {"EditSelectAll1", "Select &All", QKeySequence::SelectAll, "selectAll"},
      {"EditUndo1", "&Undo", QKeySequence::Undo, "undo"},
      {"EditDelete1", "&Delete", QKeySequence::Delete, nullptr},
  };
  for (const TEditAction& edit : kEditActions) {
    auto* action = new QAction(edit.Caption, this);
    action->setObjectName(edit.Name);
    action->setShortcut(edit.Key);
    // WindowShortcut makes the keys work anywhere inside the main window.
    action->setShortcutContext(Qt::WindowShortcut);
    const char* slot = edit.Slot;
    connect(action, &QAction::triggered, this, [slot] {
      QWidget* focus = QApplication::focusWidget();
      if (!focus)
        return;
      if (slot) {
        // Called by name: on a focused widget without that slot, such as a tree, invokeMethod
        // returns false and nothing happens.
        QMetaObject::invokeMethod(focus, slot);
        return;
      }
      // The synthetic Delete press goes only to the focused widget, which handles it as if it were
      // typed.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
      QApplication::sendEvent(focus, &press);
    });
    addAction(action);
  }
}

void TMainForm::CreateClientArea() {
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName("splMain");

  auto* pnlBg = new QWidget(splitter);
  pnlBg->setObjectName("pnlBg");
  FPnlSchema = new QWidget(pnlBg);
  FPnlSchema->setObjectName("pnlSchema");
  FLblSchema = Named(new QLabel("Schema", FPnlSchema), "lblSchema", "Schema");
  FCbbSchema = Named(new QComboBox(FPnlSchema), "cbbSchema", "Schema");
  FCbbSchema->setEditable(false);
  FCbbSchema->setEnabled(false);
  FLblSchema->setBuddy(FCbbSchema);
  auto* schemaLayout = new QHBoxLayout(FPnlSchema);
  schemaLayout->setContentsMargins(4, 4, 4, 4);
  schemaLayout->addWidget(FLblSchema);
  // Stretch 1 gives the box all the spare width in the row.
  schemaLayout->addWidget(FCbbSchema, 1);
  FTvDB = Named(new QTreeWidget(pnlBg), "tvDB", "Database Objects");
  FTvDB->setHeaderHidden(true);
  auto* leftLayout = new QVBoxLayout(pnlBg);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->setSpacing(0);
  leftLayout->addWidget(FPnlSchema);
  leftLayout->addWidget(FTvDB, 1);

  auto* client = new QWidget(splitter);
  client->setObjectName("pnlClient");
  FTabs = Named(new QTabBar(client), "pgcChild", "Windows");
  FTabs->setDocumentMode(true);
  FTabs->setExpanding(false);
  FMdiArea = new QMdiArea(client);
  FMdiArea->setObjectName("mdiArea");
  // SubWindowView keeps real child windows; the tab strip above belongs to the pager, not to
  // QMdiArea's own tabbed mode.
  FMdiArea->setViewMode(QMdiArea::SubWindowView);
  auto* clientLayout = new QVBoxLayout(client);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  clientLayout->setSpacing(0);
  clientLayout->addWidget(FTabs);
  clientLayout->addWidget(FMdiArea, 1);

  // Only the client side grows when the window is resized; 240 and 780 are the starting widths.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({240, 780});
  setCentralWidget(splitter);

  // Starts with the two import actions; TDBObjectView adds its own commands above them.
  FPmTree = new QMenu(this);
  FPmTree->setObjectName("pmTree");
  FPmTree->addAction(FAct1To1);
  FPmTree->addAction(FActNTo1);
}

void TMainForm::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("mmMain");

  QMenu* file = bar->addMenu("&File");
  file->setObjectName("File1");
  file->addActions({FAct1To1, FActNTo1, FActQuery, FActOpenSql, FActOpen1To1Session,
                    FActOpenNTo1Session, FActExit});

  QMenu* database = bar->addMenu("&Database");
  database->setObjectName("Database1");
  database->addActions({FActLogon, FActLogoff});
  connect(MakeMenuItem(database, "DatabaseInformation1", "Database Information"),
          &QAction::triggered, this, &TMainForm::ShowDatabaseInformation);

  QMenu* tools = bar->addMenu("&Tools");
  tools->setObjectName("Tools1");
  tools->addAction(FActCreateBatchFile);
  connect(MakeMenuItem(tools, "ScheduledTasks1", "Scheduled Tasks"), &QAction::triggered, this,
          [this] { NotAvailable("Scheduled Tasks"); });

  QMenu* options = bar->addMenu("&Options");
  options->setObjectName("Options1");
  connect(MakeMenuItem(options, "Settings1", "Settings"), &QAction::triggered, this,
          [this] { RunGuarded(this, [this] { ShowSettings(); }); });

  FWindowMenu = bar->addMenu("&Window");
  FWindowMenu->setObjectName("Window1");
  // Rebuilt on every opening, so the child list, the check mark and the enabled state match the
  // children at that moment.
  connect(FWindowMenu, &QMenu::aboutToShow, this, &TMainForm::FillWindowMenu);
  FillWindowMenu();

  QMenu* help = bar->addMenu("&Help");
  help->setObjectName("Help1");
  QAction* content = MakeMenuItem(help, "Content1", "Content");
  content->setShortcut(QKeySequence::HelpContents);
  connect(content, &QAction::triggered, this, [] { OpenHelpTopic("index"); });
  help->addSeparator();
  connect(MakeMenuItem(help, "ShowLog1", "Show Log"), &QAction::triggered, this,
          &TMainForm::ShowLog);
  connect(MakeMenuItem(help, "OpenExceptionFile1", "Open Exception File"), &QAction::triggered,
          this, [this] { RunGuarded(this, [this] { OpenExceptionFile(); }); });
  help->addSeparator();
  connect(MakeMenuItem(help, "Homepage1", "Homepage"), &QAction::triggered, this,
          [] { QDesktopServices::openUrl(QUrl(kHomepage)); });
  connect(MakeMenuItem(help, "SupportEmail1", "Support Email"), &QAction::triggered, this,
          [] { QDesktopServices::openUrl(QUrl(QString("mailto:") + kSupportEmail)); });
  help->addSeparator();
  connect(MakeMenuItem(help, "CheckUpdate1", "Check Update"), &QAction::triggered, this,
          [this] { NotAvailable("Check Update"); });
  connect(MakeMenuItem(help, "About1", QString("About ") + kProductName), &QAction::triggered, this,
          [this] { ShowAboutDialog(this); });
}

void TMainForm::CreateToolBar() {
  QToolBar* bar = addToolBar("Main");
  bar->setObjectName("tlbMain");
  bar->setMovable(false);
  MakeToolButton(bar, "btnLogon", FActLogon);
  MakeToolButton(bar, "btnLogoff", FActLogoff);
  FPmImport = new QMenu(this);
  FPmImport->setObjectName("pmImport");
  FPmImport->addActions({FAct1To1, FActNTo1});
  // Kept in FBtnImport because SetLoggedOn enables the button itself, not just its menu.
  QToolButton* import = FBtnImport =
      MakeDropDownButton(bar, "btnImport", "Import", "Import JSON ", "document-import", FPmImport);
  // The button part has no command of its own: a click opens the menu.
  connect(import, &QToolButton::clicked, import, &QToolButton::showMenu);
  MakeToolButton(bar, "btnQuery", FActQuery);
  FPmSession = new QMenu(this);
  FPmSession->setObjectName("pmSession");
  FPmSession->addActions({FActOpen1To1Session, FActOpenNTo1Session});
  QToolButton* session = FBtnOpenSession = MakeDropDownButton(
      bar, "btnOpenSession", "Open Session", "Open Session", "document-open-recent", FPmSession);
  // As with the import button, a click on the button part opens the session menu.
  connect(session, &QToolButton::clicked, session, &QToolButton::showMenu);
  FBtnTaskList = new QToolButton(bar);
  FBtnTaskList->setText("Task List");
  FBtnTaskList->setIcon(ThemeIcon("view-list-details"));
  FBtnTaskList->setToolTip("Select Task");
  FBtnTaskList->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  Named(FBtnTaskList, "btnTaskList", "Select Task");
  // The task list button has no action of its own; it opens the start dialog directly.
  connect(FBtnTaskList, &QToolButton::clicked, this, &TMainForm::ShowStartDialog);
  bar->addWidget(FBtnTaskList);
}

void TMainForm::FillWindowMenu() {
  // clear deletes the actions the menu owns, taking the connections made on the last opening with
  // them.
  FWindowMenu->clear();
  const bool hasChildren = !FMdiArea->subWindowList().isEmpty();
  // Every command item is disabled while no child is open; slot may be any callable.
  const auto add = [this, hasChildren](const char* name, const QString& caption, auto slot) {
    QAction* action = MakeMenuItem(FWindowMenu, name, caption);
    action->setEnabled(hasChildren);
    connect(action, &QAction::triggered, this, slot);
  };
  add("WindowArrange1", "&Arrange", [this] { FMdiArea->tileSubWindows(); });
  add("WindowCascade1", "&Cascade", [this] { FMdiArea->cascadeSubWindows(); });
  add("WindowClose1", "C&lose", [this] { FMdiArea->closeActiveSubWindow(); });
  add("WindowMinimizeAll1", "&Minimize All", [this] {
    for (QMdiSubWindow* sub : FMdiArea->subWindowList())
      sub->showMinimized();
  });
  add("WindowTileHorizontal1", "Tile &Horizontally", [this] { TileChildren(Qt::Horizontal); });
  add("WindowTileVertical1", "&Tile Vertically", [this] { TileChildren(Qt::Vertical); });
  const QList<QMdiSubWindow*> children = FMdiArea->subWindowList();
  if (!children.isEmpty())
    FWindowMenu->addSeparator();
  int number = 1;
  for (QMdiSubWindow* sub : children) {
    // Numbered from 1 with & for a key: a second child titled " Query" reads "&2 Query" and is
    // chosen with 2.
    QAction* item =
        FWindowMenu->addAction(QString("&%1 %2").arg(number++).arg(sub->windowTitle().trimmed()));
    item->setCheckable(true);
    item->setChecked(sub == FMdiArea->activeSubWindow());
    // The pointer stays current because the menu is rebuilt before each opening, so a closed
    // child's item no longer exists.
    connect(item, &QAction::triggered, this, [this, sub] {
      sub->showMaximized();
      FMdiArea->setActiveSubWindow(sub);
    });
  }
}

void TMainForm::TileChildren(Qt::Orientation orientation) {
  // Horizontally: the children lie one above the other, each as wide as the area.
  const QList<QMdiSubWindow*> children = FMdiArea->subWindowList();
  if (children.isEmpty())
    return;
  // The viewport's rectangle, so frames and scroll bars take no share.
  const QRect area = FMdiArea->viewport()->rect();
  const int count = static_cast<int>(children.size());
  for (int i = 0; i < count; ++i) {
    QMdiSubWindow* sub = children[i];
    // Restores each child from maximised or minimised before giving it its place.
    sub->showNormal();
    if (orientation == Qt::Horizontal) {
      // Integer division: three children in a 700-pixel height get 233 pixels each, leaving 1
      // pixel unused at the bottom.
      const int height = area.height() / count;
      sub->setGeometry(0, i * height, area.width(), height);
    } else {
      const int width = area.width() / count;
      sub->setGeometry(i * width, 0, width, area.height());
    }
  }
}

void TMainForm::SetLoggedOn(bool loggedOn) {
  // Logon is enabled exactly when every command in the list below is disabled, and the reverse.
  FLoggedOn = loggedOn;
  FActLogon->setEnabled(!loggedOn);
  for (QAction* action : {FActLogoff, FActQuery, FActOpen1To1Session, FActOpenNTo1Session,
                          FActOpenSql, FAct1To1, FActNTo1, FActCreateBatchFile, FActViewTableData})
    action->setEnabled(loggedOn);
  FBtnTaskList->setEnabled(loggedOn);
  // The drop-down buttons have no command of their own: usable when their menus are.
  FBtnImport->setEnabled(loggedOn);
  FBtnOpenSession->setEnabled(loggedOn);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // Asked before anything goes, so that a child's "Cancel" keeps the whole program open.
  if (!FFormManager->CloseAll()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // showEvent runs on every show, such as after restoring from minimised; FShown keeps the logon
  // to the first one.
  if (FShown)
    return;
  FShown = true;
  // After the window is on the screen, so that the logon dialog has it as its backdrop.
  QTimer::singleShot(0, this, &TMainForm::AfterShow);
}

void TMainForm::AfterShow() {
  // A failed or refused logon leaves FLoggedOn false, so the second test then skips the start
  // dialog.
  if (!FLoggedOn)
    RunGuarded(this, [this] { Logon(); });
  if (FLoggedOn)
    ShowStartDialogOnce();
}

void TMainForm::Logon() {
  TDBObjectFactory* factory = DestFactory();
  // Without a factory there is nothing to log on to, and nothing changes.
  if (!factory)
    return;
  FDBFacade->SetFactory(factory);
  // The dialog may switch the database kind, which replaces the factory: ask again after.
  const bool connected =
      TApp::Exists() ? LogonDestViaDialog(TDBConvertApp::GetDBConvertApp()) : FDBFacade->Logon();
  // Both the dialog's answer and the live connection of the current factory must hold before the
  // window counts as logged on.
  if (connected && DestFactory() && DestFactory()->GetLogon().IsConnected())
    AfterLogon();
}

void TMainForm::AfterLogon() {
  TDBObjectFactory* factory = DestFactory();
  if (!factory)
    return;
  // The facade and the tree are pointed at the factory as it is now, which may be new since the
  // logon started.
  FDBFacade->SetFactory(factory);
  SetLoggedOn(true);
  setWindowTitle(kProductName);
  FDBObjectView->Bind(factory);
}

void TMainForm::Logoff() {
  // The children first, while the connection still stands: an SQL window with unposted
  // edits asks whether to post them, and its user may call the logoff off. A maximised
  // child also gives the window back the caption it found.
  if (!FFormManager->CloseAll())
    return;
  // With no factory, the window state is still cleared below.
  TDBObjectFactory* factory = DestFactory();
  if (factory) {
    FDBFacade->SetFactory(factory);
    // A failed logoff keeps the window logged on with its tree filled.
    if (!FDBFacade->Logoff())
      return;
  }
  SetLoggedOn(false);
  FDBObjectView->Clear();
  setWindowTitle(kNotLoggedOnCaption);
}

void TMainForm::ShowStartDialogOnce() {
  // At most once for each window, and only when the settings allow it.
  if (FStartDialogShown || !FSettings->ShowStartDialog)
    return;
  FStartDialogShown = true;
  ShowStartDialog();
}

void TMainForm::ShowStartDialog() {
  TStartTasks tasks;
  // Each task triggers the matching action, so it runs through the same guarded slot as the menu
  // item.
  tasks.Import1To1 = [this] { FAct1To1->trigger(); };
  tasks.ImportNTo1 = [this] { FActNTo1->trigger(); };
  tasks.Open1To1Session = [this] { FActOpen1To1Session->trigger(); };
  tasks.OpenNTo1Session = [this] { FActOpenNTo1Session->trigger(); };
  tasks.OpenSessionFile = [this](const QString& fileName) {
    // fileName is captured by reference; RunGuarded calls the command at once, while the reference
    // is still valid.
    RunGuarded(this, [this, &fileName] { OpenSessionFile(fileName); });
  };
  TStartTaskDlg dialog(*FSettings, tasks, this);
  dialog.exec();
}

void TMainForm::Import1To1() {
  std::unique_ptr<TConvertTypeOptions> options =
      TConvertTypeOptions::CreateFromConvertType("JsonToTable");
  // The format choice is hidden for a 1-to-1 import, and the dialog is reset before every run.
  FSelectSourceTypeDlg->SetFormatVisible(false);
  FSelectSourceTypeDlg->Reset();
  if (FSelectSourceTypeDlg->exec() != QDialog::Accepted)
    return;
  // Only the chosen origin passes from the dialog into the options.
  options->SourceStoreType = FSelectSourceTypeDlg->SelectedOrigin().toStdString();
  RunNewImport(this, *options);
  // activateWindow and raise bring the main window to the front again after the import.
  activateWindow();
  raise();
}

void TMainForm::ImportNTo1() {
  std::unique_ptr<TConvertTypeOptions> options =
      TConvertTypeOptions::CreateFromConvertType("JsonSetToTable");
  RunNewImport(this, *options);
  activateWindow();
  raise();
}

QString TMainForm::ChooseFile(const QString& filter) {
  // An empty answer means the user cancelled; every caller tests for it.
  return QFileDialog::getOpenFileName(this, QString(), QString(), filter);
}

void TMainForm::Open1To1Session() {
  const QString fileName = ChooseFile("1 To 1 Json Import Session (*.jif)");
  if (!fileName.isEmpty())
    OpenSessionFile(fileName);
}

void TMainForm::OpenNTo1Session() {
  const QString fileName = ChooseFile("N To 1 Json Import Session (*.jin)");
  if (!fileName.isEmpty())
    OpenSessionFile(fileName);
}

void TMainForm::OpenSessionFile(const QString& fileName) {
  RunSession(this, fileName);
  activateWindow();
  raise();
}

void TMainForm::OpenSqlFileDialog() {
  const QString fileName = ChooseFile("Sql File (*.sql)");
  if (!fileName.isEmpty())
    FFormManager->OpenSqlFile(fileName);
}

void TMainForm::ViewTableData() {
  const QString object = FDBObjectView->GetSelectedObject();
  TDBObjectFactory* factory = DestFactory();
  // A missing selection and a missing factory give the same prompt.
  if (object.isEmpty() || !factory) {
    QMessageBox::information(this, kProductName, "Please select a table or view.");
    return;
  }
  // The dictionary's statement for schema and object opens in a new SQL window and runs at once.
  const std::string sql = factory->GetDictionary().GetSelectAllSql(
      FDBObjectView->GetSchema().toStdString(), object.toStdString());
  FFormManager->OpenQuery(QString::fromStdString(sql));
}

void TMainForm::ShowDatabaseInformation() {
  TDBInfoDlg dialog(this);
  dialog.exec();
}

void TMainForm::ShowSettings() {
  TLoadOptionDlg dialog(this);
  TDBObjectFactory* factory = DestFactory();
  // With no factory, the list comes from the DB2 table creator.
  dialog.LoadFromKind(factory ? factory->GetDBType() : std::string("DB2"));
  dialog.exec();
}

void TMainForm::ShowLog() {
  TLogViewerForm form(this);
  form.exec();
}

void TMainForm::OpenExceptionFile() {
  const std::string fileName = GetAppDataFolder(kProductName) + "exception.log";
  // A missing file means nothing has been logged yet; the message names the path that was looked
  // for.
  if (!QFileInfo::exists(QString::fromStdString(fileName))) {
    QMessageBox::information(this, kProductName,
                             "No exception has been logged: " + QString::fromStdString(fileName));
    return;
  }
  // Opened with the desktop's handler for the file type.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(fileName)));
}

void TMainForm::CreateBatchFile() {
  // Without an application object the command does nothing.
  if (TApp::Exists())
    TDBConvertApp::GetDBConvertApp().BatchFileCreator().ShowDialog();
}

void TMainForm::NotAvailable(const QString& what) {
  // Answer for the menu items, such as Scheduled Tasks and Check Update, that have no command.
  QMessageBox::information(this, kProductName,
                           what + " is not available in this version of " + kProductName + ".");
}

}  // namespace lumbrix::ui

#pragma once

#include <QMainWindow>
#include <QString>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QTabBar;
class QToolButton;
class QTreeWidget;

namespace lumbrix {
class TDBFacade;
class TDBObjectFactory;
}  // namespace lumbrix

namespace lumbrix::ui {

class TAppSettings;
class TDBConvertFormManager;
class TDBObjectView;
class TSelectSourceFileTypeDlg;

// The main window: logs on to the destination database, shows its tables and views, holds
// the SQL windows as tabbed children and starts the imports.
class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr const char* kProductName = "Lumbrix";
  static constexpr const char* kNotLoggedOnCaption = "Lumbrix -- Not Logged On";
  static constexpr const char* kHomepage = "https://lumbrix.example.org";
  static constexpr const char* kSupportEmail = "support@lumbrix.example.org";

  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // actLogon: logs off, shows the logon dialog, and takes the connection when there is one.
  void Logon();
  // actLogoff: closes the children and goes back to the logged-off state.
  void Logoff();
  // What a successful logon changes: the actions, the tree, the caption.
  void AfterLogon();
  bool IsLoggedOn() const { return FLoggedOn; }

  // Shows the start dialog at most once per run, and only when the setting allows it.
  void ShowStartDialogOnce();
  void ShowStartDialog();

  void Import1To1();
  void ImportNTo1();
  void Open1To1Session();
  void OpenNTo1Session();
  void OpenSessionFile(const QString& fileName);
  void OpenSqlFileDialog();
  void ViewTableData();
  void ShowDatabaseInformation();
  void ShowSettings();
  void ShowLog();
  void OpenExceptionFile();
  void CreateBatchFile();

  TDBConvertFormManager& FormManager() { return *FFormManager; }
  TDBObjectView& ObjectView() { return *FDBObjectView; }
  TAppSettings& Settings() { return *FSettings; }
  TSelectSourceFileTypeDlg& SelectSourceTypeDialog() { return *FSelectSourceTypeDlg; }
  QMdiArea* MdiArea() const { return FMdiArea; }
  QTabBar* TabStrip() const { return FTabs; }
  QMenu* WindowMenu() const { return FWindowMenu; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QAction* MakeAction(const QString& name, const QString& caption, const QString& hint,
                      const QString& icon);
  void CreateActions();
  void CreateEditActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateClientArea();
  void FillWindowMenu();
  void TileChildren(Qt::Orientation orientation);
  void SetLoggedOn(bool loggedOn);
  void AfterShow();
  void NotAvailable(const QString& what);
  QString ChooseFile(const QString& filter);
  static TDBObjectFactory* DestFactory();

  std::unique_ptr<TAppSettings> FSettings;
  std::unique_ptr<TDBFacade> FDBFacade;
  std::unique_ptr<TDBConvertFormManager> FFormManager;
  TDBObjectView* FDBObjectView = nullptr;
  TSelectSourceFileTypeDlg* FSelectSourceTypeDlg = nullptr;
  bool FLoggedOn = false;
  bool FShown = false;
  bool FStartDialogShown = false;

  QAction* FActLogon = nullptr;
  QAction* FActLogoff = nullptr;
  QAction* FActQuery = nullptr;
  QAction* FActOpenSql = nullptr;
  QAction* FAct1To1 = nullptr;
  QAction* FActNTo1 = nullptr;
  QAction* FActOpen1To1Session = nullptr;
  QAction* FActOpenNTo1Session = nullptr;
  QAction* FActCreateBatchFile = nullptr;
  QAction* FActExit = nullptr;
  QAction* FActViewTableData = nullptr;
  QToolButton* FBtnTaskList = nullptr;
  QToolButton* FBtnImport = nullptr;
  QToolButton* FBtnOpenSession = nullptr;

  QMenu* FWindowMenu = nullptr;
  QMenu* FPmImport = nullptr;
  QMenu* FPmSession = nullptr;
  QMenu* FPmTree = nullptr;
  QTreeWidget* FTvDB = nullptr;
  QWidget* FPnlSchema = nullptr;
  QLabel* FLblSchema = nullptr;
  QComboBox* FCbbSchema = nullptr;
  QTabBar* FTabs = nullptr;
  QMdiArea* FMdiArea = nullptr;
};

}  // namespace lumbrix::ui

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QWidget;

namespace lumbrix::ui {

class TTabRenameDlg;

// Keeps the tab strip over the MDI area in step with the child windows: one tab per child,
// linked through the child's sub-window, with "Close" and "Rename" on the tab's menu.
class TMDIPager : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kSupportAddress = "support@lumbrix.example.org";

  // None owned; the tab strip is hidden while no child is open.
  TMDIPager(QWidget* mainForm, QMdiArea* area, QTabBar* tabs);
  ~TMDIPager() override;

  // Creates a child with `create`, shows it maximised under a new tab. A failure shows the
  // "Form create error" box, leaves no tab behind and answers null.
  QWidget* AddForm(const std::function<QWidget*()>& create, const QString& caption);
  void ActivatePage(int index);
  void ShowActivePageForm();
  // Both act on the tab last chosen from its menu (PopupTabIndex).
  void RenameTab();
  void CloseTab();
  // Closes every child; false when one refused (a window with unposted edits, kept open by
  // its user), which then stays with the children after it in tab order.
  bool CloseAll();
  int GetPageCount() const;

  int PopupTabIndex() const { return FPopupTabIndex; }
  void SetPopupTabIndex(int index) { FPopupTabIndex = index; }
  // Sets the caption of tab and window when the text is not blank; false otherwise.
  bool ApplyTabName(int index, const QString& name);
  QMdiSubWindow* SubWindowOfTab(int index) const;
  int TabOfSubWindow(const QObject* subWindow) const;
  QMenu* TabMenu() const { return FTabMenu; }
  TTabRenameDlg& RenameDialog();

 private:
  void ChildDestroyed(QObject* subWindow);
  void TabContextMenu(const QPoint& pos);
  void SubWindowActivated(QMdiSubWindow* subWindow);

  QWidget* FMainForm;
  QMdiArea* FArea;
  QTabBar* FTabs;
  QMenu* FTabMenu = nullptr;
  TTabRenameDlg* FRenameDlg = nullptr;
  int FPopupTabIndex = -1;
};

}  // namespace lumbrix::ui

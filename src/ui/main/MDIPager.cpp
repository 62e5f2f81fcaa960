/*
 * Ties a QTabBar to a QMdiArea. Each tab stores a pointer to its sub-window as tab data, and
 * lookups in both directions go through that data. Signals keep the current tab and the active
 * child in step, and QSignalBlocker stops a tab change made by the pager itself from echoing back.
 * The strip is visible only while tabs exist, and the right-click menu remembers its tab in
 * FPopupTabIndex for Close and Rename.
 */
#include "ui/main/MDIPager.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTabBar>

#include <exception>

#include "base/Log.h"
#include "ui/main/TabRenameDlg.h"
#include "ui/main/ThemeIcon.h"

namespace lumbrix::ui {

TMDIPager::TMDIPager(QWidget* mainForm, QMdiArea* area, QTabBar* tabs)
    : FMainForm(mainForm), FArea(area), FTabs(tabs) {
  // Parented to the tab bar, so Qt deletes the menu together with the bar.
  FTabMenu = new QMenu(FTabs);
  FTabMenu->setObjectName("pmTab");
  QAction* close = FTabMenu->addAction("Close", this, &TMDIPager::CloseTab);
  close->setObjectName("actCloseTab");
  QAction* rename = FTabMenu->addAction("Rename", this, &TMDIPager::RenameTab);
  rename->setObjectName("actRenameTab");
  // CustomContextMenu makes the bar emit customContextMenuRequested, which TabContextMenu answers.
  FTabs->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTabs, &QTabBar::currentChanged, this, &TMDIPager::ShowActivePageForm);
  connect(FTabs, &QTabBar::customContextMenuRequested, this, &TMDIPager::TabContextMenu);
  connect(FArea, &QMdiArea::subWindowActivated, this, &TMDIPager::SubWindowActivated);
  FTabs->setVisible(false);
}

TMDIPager::~TMDIPager() {
  // The children may outlive the pager while the main window goes; they must not call back.
  for (QMdiSubWindow* sub : FArea->subWindowList())
    disconnect(sub, nullptr, this, nullptr);
}

QWidget* TMDIPager::AddForm(const std::function<QWidget*()>& create, const QString& caption) {
  QMdiSubWindow* sub = nullptr;
  try {
    QWidget* form = create();
    // The sub-window takes the form as its widget; WA_DeleteOnClose makes closing it delete both,
    // which fires destroyed and so removes the tab.
    sub = FArea->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(caption);
    // Shown in the menu bar while the child is maximised.
    sub->setWindowIcon(ThemeIcon("text-x-script"));
    form->setWindowTitle(caption);
    // The tab goes on destroyed, not on a close signal, so a child closed in any way loses its
    // tab.
    connect(sub, &QObject::destroyed, this, &TMDIPager::ChildDestroyed);
    int index = 0;
    {
      // Blocked because addTab and setCurrentIndex may emit currentChanged before the tab data is
      // set, when SubWindowOfTab would still find nothing.
      const QSignalBlocker blocker(FTabs);
      index = FTabs->addTab(caption);
      FTabs->setTabData(index, QVariant::fromValue(static_cast<QObject*>(sub)));
      FTabs->setCurrentIndex(index);
    }
    FTabs->setVisible(true);
    sub->showMaximized();
    // By now the tab is current, so SubWindowActivated finds it already selected and changes
    // nothing.
    FArea->setActiveSubWindow(sub);
    return form;
  } catch (const std::exception& e) {
    TLog::GetLogger("Global").Error(std::string("Form create error: ") + e.what());
    // The sub-window is unhooked before deletion so ChildDestroyed does not run, then its tab, if
    // one was added, is removed here.
    if (sub) {
      disconnect(sub, nullptr, this, nullptr);
      const int index = TabOfSubWindow(sub);
      if (index >= 0)
        FTabs->removeTab(index);
      delete sub;
      // Hides the strip again when the failed child was the only one.
      FTabs->setVisible(FTabs->count() > 0);
    }
    QMessageBox::critical(
        FMainForm, "System Error",
        QString("Form create error, please send mail to ") + kSupportAddress + "!");
  }
  return nullptr;
}

void TMDIPager::ActivatePage(int index) {
  // Out-of-range indexes, including -1 from an empty bar, are ignored.
  if (index < 0 || index >= FTabs->count())
    return;
  FTabs->setCurrentIndex(index);
  ShowActivePageForm();
}

void TMDIPager::ShowActivePageForm() {
  QMdiSubWindow* sub = SubWindowOfTab(FTabs->currentIndex());
  // A child being closed with the others is no longer the area's.
  if (sub && FArea->subWindowList().contains(sub)) {
    if (FArea->activeSubWindow() != sub)
      FArea->setActiveSubWindow(sub);
    sub->raise();
  }
}

void TMDIPager::RenameTab() {
  // The index saved when the tab menu opened, not the current tab, though TabContextMenu makes
  // them the same.
  const int index = FPopupTabIndex;
  if (index < 0 || index >= FTabs->count())
    return;
  TTabRenameDlg& dialog = RenameDialog();
  dialog.SetCurrentName(FTabs->tabText(index));
  if (dialog.exec() == QDialog::Accepted)
    ApplyTabName(index, dialog.NewName());
}

bool TMDIPager::ApplyTabName(int index, const QString& name) {
  // A name of only blanks is refused; a name with outer blanks is kept exactly as typed.
  if (name.trimmed().isEmpty() || index < 0 || index >= FTabs->count())
    return false;
  FTabs->setTabText(index, name);
  if (QMdiSubWindow* sub = SubWindowOfTab(index)) {
    sub->setWindowTitle(name);
    if (sub->widget())
      sub->widget()->setWindowTitle(name);
  }
  return true;
}

void TMDIPager::CloseTab() {
  if (QMdiSubWindow* sub = SubWindowOfTab(FPopupTabIndex))
    sub->close();
}

bool TMDIPager::CloseAll() {
  // Copied first, since each close with WA_DeleteOnClose removes a window from the area's list.
  const QList<QMdiSubWindow*> children = FArea->subWindowList();
  // Last to first: with three children and the second refusing, the third is already closed and
  // the first and second stay open.
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (!(*it)->close())
      return false;
  return true;
}

int TMDIPager::GetPageCount() const {
  return FTabs->count();
}

QMdiSubWindow* TMDIPager::SubWindowOfTab(int index) const {
  if (index < 0 || index >= FTabs->count())
    return nullptr;
  // qobject_cast gives null for tab data that holds no sub-window.
  return qobject_cast<QMdiSubWindow*>(FTabs->tabData(index).value<QObject*>());
}

int TMDIPager::TabOfSubWindow(const QObject* subWindow) const {
  // Compares pointers only, so it may be called with an object already being destroyed.
  for (int i = 0; i < FTabs->count(); ++i)
    if (FTabs->tabData(i).value<QObject*>() == subWindow)
      return i;
  return -1;
}

TTabRenameDlg& TMDIPager::RenameDialog() {
  // Made on first use and parented to the main form, which owns it; later renames reuse the same
  // dialog.
  if (!FRenameDlg)
    FRenameDlg = new TTabRenameDlg(FMainForm);
  return *FRenameDlg;
}

void TMDIPager::ChildDestroyed(QObject* subWindow) {
  // The object is half destroyed here: it is only compared, never used.
  const int index = TabOfSubWindow(subWindow);
  if (index < 0)
    return;
  {
    // Blocked so removing the tab does not activate a neighbour on its own; the choice is made
    // below.
    const QSignalBlocker blocker(FTabs);
    FTabs->removeTab(index);
  }
  if (FTabs->count() == 0) {
    FTabs->setVisible(false);
    return;
  }
  // The tab before the removed one becomes active, or the last when the first went: removing tab 0
  // of three activates new index 1, removing tab 2 of three activates tab 1.
  ActivatePage(index == 0 ? FTabs->count() - 1 : index - 1);
}

void TMDIPager::TabContextMenu(const QPoint& pos) {
  // tabAt gives -1 for a click beside the tabs, which shows no menu.
  const int index = FTabs->tabAt(pos);
  if (index < 0)
    return;
  FPopupTabIndex = index;
  ActivatePage(index);
  FTabMenu->popup(FTabs->mapToGlobal(pos));
}

void TMDIPager::SubWindowActivated(QMdiSubWindow* subWindow) {
  // A child chosen through the Window menu or a click selects its tab too.
  const int index = TabOfSubWindow(subWindow);
  // A null or unknown sub-window gives -1 and leaves the tab alone; the blocker stops the tab
  // change from activating the window again.
  if (index >= 0 && index != FTabs->currentIndex()) {
    const QSignalBlocker blocker(FTabs);
    FTabs->setCurrentIndex(index);
  }
}

}  // namespace lumbrix::ui

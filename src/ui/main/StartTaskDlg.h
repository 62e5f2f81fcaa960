#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QMenu;
class QToolButton;

namespace lumbrix::ui {

class TAppSettings;

// What the start dialog can start; the main window fills these in.
struct TStartTasks {
  std::function<void()> Import1To1;
  std::function<void()> ImportNTo1;
  std::function<void()> Open1To1Session;
  std::function<void()> OpenNTo1Session;
  // A file of one of the recent-session lists.
  std::function<void(const QString& fileName)> OpenSessionFile;
};

// "Start a task - Lumbrix": the imports and the saved sessions, with the recently used
// session files, and whether the dialog appears on start.
class TStartTaskDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* k1To1ListKey = "Software\\Corvane\\Lumbrix\\1To1SessionList";
  static constexpr const char* kNTo1ListKey = "Software\\Corvane\\Lumbrix\\NTo1SessionList";

  // settings: not owned; written each time the check box changes.
  TStartTaskDlg(TAppSettings& settings, TStartTasks tasks, QWidget* parent = nullptr);

  QCheckBox* NotShowBox() const { return FNotShow; }
  QMenu* Recent1To1Menu() const { return FRecent1To1; }
  QMenu* RecentNTo1Menu() const { return FRecentNTo1; }

 private:
  QWidget* MakeLink(const QString& name, const QString& caption, const QString& icon,
                    const std::function<void()>& task);
  QWidget* MakeSessionLink(const QString& name, const QString& caption,
                           const std::function<void()>& task, const char* listKey, QMenu*& recent);
  void Run(const std::function<void()>& task);
  void NotShowToggled(bool checked);

  TAppSettings& FSettings;
  TStartTasks FTasks;
  QCheckBox* FNotShow = nullptr;
  QMenu* FRecent1To1 = nullptr;
  QMenu* FRecentNTo1 = nullptr;
};

}  // namespace lumbrix::ui

/*
 * Builds the start dialog. Two command links start the import wizards. Two rows start the
 * saved-session tasks, and each row has a button whose drop-down lists the recently used session
 * files stored under one list key. Every link and menu item closes the dialog and calls a callback
 * from the TStartTasks copy held in FTasks. The check box shows the inverse of the ShowStartDialog
 * setting and saves each change at once.
 */
#include "ui/main/StartTaskDlg.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>

#include "session/MruList.h"
#include "ui/framework/NamedWidget.h"
#include "ui/main/AppSettings.h"
#include "ui/main/ThemeIcon.h"

namespace lumbrix::ui {

TStartTaskDlg::TStartTaskDlg(TAppSettings& settings, TStartTasks tasks, QWidget* parent)
    : QDialog(parent), FSettings(settings), FTasks(std::move(tasks)) {
  setObjectName("StartTaskDlg");
  setWindowTitle("Start a task - Lumbrix");

  auto* wizards = Named(new QGroupBox("Wizard Import", this), "gbWizard", "Wizard Import");
  auto* wizardLayout = new QVBoxLayout(wizards);
  wizardLayout->addWidget(
      MakeLink("lnk1To1", "Wizard - 1 File To 1 Table", "document-new", FTasks.Import1To1));
  wizardLayout->addWidget(
      MakeLink("lnkNTo1", "Wizard - N Files To 1 Table ", "folder-new", FTasks.ImportNTo1));

  auto* sessions =
      Named(new QGroupBox("Open Saved Session", this), "gbSession", "Open Saved Session");
  auto* sessionLayout = new QVBoxLayout(sessions);
  sessionLayout->addWidget(MakeSessionLink("lnkSession1To1", "Session - 1 File To 1 Table",
                                           FTasks.Open1To1Session, k1To1ListKey, FRecent1To1));
  sessionLayout->addWidget(MakeSessionLink("lnkSessionNTo1", "Session - N Files To 1 Table",
                                           FTasks.OpenNTo1Session, kNTo1ListKey, FRecentNTo1));

  FNotShow =
      Named(new QCheckBox("Do not show on start", this), "chkNotShow", "Do not show on start");
  // Checked means the dialog stays hidden on start, so the box shows the inverse of the setting.
  FNotShow->setChecked(!FSettings.ShowStartDialog);
  connect(FNotShow, &QCheckBox::toggled, this, &TStartTaskDlg::NotShowToggled);

  auto* close = Named(new QPushButton("Close", this), "btnClose", "Close");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(FNotShow);
  bottom->addStretch();
  bottom->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(wizards);
  layout->addWidget(sessions);
  layout->addLayout(bottom);
  // The width is at least 420 pixels and the height follows the layout; the user cannot resize the
  // dialog.
  setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

QWidget* TStartTaskDlg::MakeLink(const QString& name, const QString& caption, const QString& icon,
                                 const std::function<void()>& task) {
  auto* link = Named(new QCommandLinkButton(caption, this), name, caption);
  link->setIcon(ThemeIcon(icon));
  // The lambda holds its own copy of the callback, so it does not depend on the reference passed
  // in.
  connect(link, &QCommandLinkButton::clicked, this, [this, task] { Run(task); });
  return link;
}

QWidget* TStartTaskDlg::MakeSessionLink(const QString& name, const QString& caption,
                                        const std::function<void()>& task, const char* listKey,
                                        QMenu*& recent) {
  auto* row = new QWidget(this);
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  // Stretch factor 1 gives the link all the spare width and leaves the tool button at its natural
  // size.
  rowLayout->addWidget(MakeLink(name, caption, "document-open", task), 1);

  auto* arrow = Named(new QToolButton(row), name + "Arrow", caption);
  arrow->setText("...");
  // In this mode a click on the button part runs the same task as the link, and only the arrow
  // part opens the recent-files menu.
  arrow->setPopupMode(QToolButton::MenuButtonPopup);
  connect(arrow, &QToolButton::clicked, this, [this, task] { Run(task); });
  // Written through the reference so that the caller's member (FRecent1To1 or FRecentNTo1) points
  // at this menu, which the tool button owns. An empty list leaves the menu with no items.
  recent = new QMenu(arrow);
  recent->setObjectName(name + "Recent");
  for (const std::string& file : TMruList(listKey).GetItems()) {
    const QString fileName = QString::fromStdString(file);
    // Doubled ampersands keep a file name's "&" from becoming a hot key.
    QAction* item = recent->addAction(QString(fileName).replace("&", "&&"));
    // The data keeps the undoubled name, which is what the callback receives. For "a&b" the text
    // is "a&&b" and the data is "a&b".
    item->setData(fileName);
    connect(item, &QAction::triggered, this, [this, fileName] {
      // Unlike Run, this opens the file before the dialog is accepted. An unset callback just
      // closes the dialog.
      if (FTasks.OpenSessionFile)
        FTasks.OpenSessionFile(fileName);
      accept();
    });
  }
  arrow->setMenu(recent);
  rowLayout->addWidget(arrow);
  return row;
}

void TStartTaskDlg::Run(const std::function<void()>& task) {
  // The dialog goes first so that the wizard it starts is not hidden behind it.
  accept();
  if (task)
    task();
}

void TStartTaskDlg::NotShowToggled(bool checked) {
  FSettings.ShowStartDialog = !checked;
  // Saved on each toggle, so closing the dialog in any way keeps the choice.
  FSettings.Save();
}

}  // namespace lumbrix::ui

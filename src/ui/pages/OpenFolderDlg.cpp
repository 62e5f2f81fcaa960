/*
 * Builds the folder page's controls under the names its package looks up and lays them out: a grid
 * for the folder and filter, and a column below it for the move and file-name options. SplitMasks
 * turns a mask string into entries, honouring double quotes. SetFileMasks replaces the filter list
 * with those entries and selects the first one, or none when there are none. The page sets no
 * behaviour: "Move To Folder" and "Without File Ext" both start disabled, and nothing here enables
 * them.
 */
#include "ui/pages/OpenFolderDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/framework/BalloonHint.h"
#include "ui/framework/FileNameEdit.h"
#include "ui/framework/NamedWidget.h"

namespace lumbrix::ui {

// Every control is parented to the work area, so they are deleted with the page. SetFileMasks runs
// last because it finds the filter list by its name.
TOpenFolderDlg::TOpenFolderDlg(const QString& fileMasks, QWidget* parent) : TWizardDlg(parent) {
  QWidget* area = WorkArea();
  auto* folderLabel = new QLabel(QStringLiteral("Data Folder"), area);
  auto* folder = Named(new TFileNameEdit(TFileNameEdit::TMode::Directory, area), "edtDataFolder",
                       "Data Folder");
  folderLabel->setBuddy(folder);
  auto* filterLabel = new QLabel(QStringLiteral("Filter"), area);
  auto* filter = Named(new QComboBox(area), "cbbFilter", "Filter");
  // Editable so a mask that is not in the list can be typed, while NoInsert keeps typed text out
  // of the list, which stays as SetFileMasks filled it.
  filter->setEditable(true);
  filter->setInsertPolicy(QComboBox::NoInsert);
  filter->setMinimumContentsLength(12);
  filterLabel->setBuddy(filter);
  auto* recursive = Named(new QCheckBox(QStringLiteral("Recursive Folders"), area), "chkRecursive",
                          "Recursive Folders");
  auto* preview = Named(new QPushButton(QStringLiteral("Preview"), area), "btnPreview", "Preview");
  auto* fileCount = Named(new QLabel(QStringLiteral("Files:"), area), "lblFileCount", "Files");
  auto* firstFile =
      Named(new QLabel(QStringLiteral("First File: "), area), "lblFirstFile", "First File");
  firstFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  firstFile->setWordWrap(true);
  auto* moveFiles =
      Named(new QCheckBox(
                QStringLiteral("After Converting, move successful files to another folder"), area),
            "chkMoveFiles", "After Converting, move successful files to another folder");
  auto* moveToLabel = Named(new QLabel(QStringLiteral("Move To Folder"), area), "lblMoveToFolder",
                            "Move To Folder");
  auto* moveTo = Named(new TFileNameEdit(TFileNameEdit::TMode::Directory, area), "edtMoveToFolder",
                       "Move To Folder");
  moveTo->setEnabled(false);
  moveToLabel->setBuddy(moveTo);
  auto* nameColumn = Named(new QCheckBox(QStringLiteral("FileName As Column"), area),
                           "chkFileNameAsColumn", "FileName As Column");
  auto* withoutExt = Named(new QCheckBox(QStringLiteral("Without File Ext"), area), "chkWithoutExt",
                           "Without File Ext");
  withoutExt->setEnabled(false);
  auto* hint = new TBalloonHint(area);
  hint->setObjectName(QStringLiteral("hintPreview"));

  auto* grid = new QGridLayout;
  // Column 1 takes all spare width; the captions in column 0 keep their natural size.
  grid->setColumnStretch(1, 1);
  grid->addWidget(folderLabel, 0, 0);
  grid->addWidget(folder, 0, 1, 1, 2);
  grid->addWidget(filterLabel, 1, 0);
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(filter);
  filterRow->addSpacing(12);
  filterRow->addWidget(recursive);
  filterRow->addStretch(1);
  filterRow->addWidget(preview);
  grid->addLayout(filterRow, 1, 1, 1, 2);
  grid->addWidget(fileCount, 2, 1, 1, 2);
  grid->addWidget(firstFile, 3, 1, 1, 2);

  auto* moveRow = new QHBoxLayout;
  moveRow->addSpacing(20);
  moveRow->addWidget(moveToLabel);
  moveRow->addWidget(moveTo, 1);
  auto* extRow = new QHBoxLayout;
  extRow->addSpacing(20);
  extRow->addWidget(withoutExt);
  extRow->addStretch(1);

  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 10, 0, 0);
  layout->addLayout(grid);
  layout->addSpacing(16);
  layout->addWidget(moveFiles);
  layout->addLayout(moveRow);
  layout->addSpacing(8);
  layout->addWidget(nameColumn);
  layout->addLayout(extRow);
  layout->addStretch(1);
  SetFileMasks(fileMasks);
}

void TOpenFolderDlg::SetFileMasks(const QString& fileMasks) {
  // Found by object name, so this relies on the constructor having already created "cbbFilter".
  auto* filter = findChild<QComboBox*>(QStringLiteral("cbbFilter"));
  filter->clear();
  filter->addItems(SplitMasks(fileMasks));
  // With "*.json;*.dat" the list holds two entries and index 0 is selected; an empty mask string
  // leaves the list empty with index -1.
  filter->setCurrentIndex(filter->count() > 0 ? 0 : -1);
}

// A quote only toggles the flag and is dropped from the entry, so a;"b;c";d splits into a, b;c and
// d.
QStringList TOpenFolderDlg::SplitMasks(const QString& text) {
  QStringList entries;
  QString entry;
  bool quoted = false;
  for (const QChar c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      entries << entry;
      entry.clear();
    } else {
      entry += c;
    }
  }
  // The last entry is kept when it has text, or when earlier entries exist. An empty input gives
  // an empty list.
  if (!entry.isEmpty() || !entries.isEmpty()) {
    entries << entry;
  }
  // Drops the empty entries left by ";;" or a trailing ";", so "*.a;;*.b;" yields just two
  // entries.
  entries.removeAll(QString());
  return entries;
}

}  // namespace lumbrix::ui

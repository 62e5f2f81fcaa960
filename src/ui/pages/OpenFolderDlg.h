#pragma once

#include <QString>
#include <QStringList>

#include "ui/framework/WizardDlg.h"

namespace lumbrix::ui {

// The folder page of the many-files import: the folder, the file mask, sub-folders, the
// move of imported files and the file name column. Its controls carry the names its package
// looks up; the page itself only lays them out.
class TOpenFolderDlg : public TWizardDlg {
  Q_OBJECT

 public:
  // `fileMasks`: the filter list's entries separated by ";" ("*.json;*.dat;*.*"); the first
  // one is selected.
  explicit TOpenFolderDlg(const QString& fileMasks = QString(), QWidget* parent = nullptr);

  void SetFileMasks(const QString& fileMasks);
  // Entries separated by ";", where double quotation marks quote a ";" or blanks.
  static QStringList SplitMasks(const QString& text);
};

}  // namespace lumbrix::ui

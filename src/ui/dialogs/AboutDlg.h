#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "app/LibraryVersions.h"

class QWidget;

namespace lumbrix::ui {

// Every library the desktop program uses: the windows' own (Qt, QScintilla) and the core's.
std::vector<TLibraryInfo> AboutLibraries();

// The about box's text (rich text): name, version, what the program does, and one line per
// library with its version and licence.
QString AboutText();

// The about box: version and the licences of the libraries the program uses.
class TAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutDlg(QWidget* parent = nullptr);
};

void ShowAboutDialog(QWidget* parent);

}  // namespace lumbrix::ui

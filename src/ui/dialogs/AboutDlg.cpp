#include "ui/dialogs/AboutDlg.h"

#include <QMessageBox>

namespace lumbrix::ui {

void ShowAboutDialog(QWidget* parent) {
  QMessageBox::about(parent, "About Lumbrix", "Lumbrix " LUMBRIX_VERSION);
}

}  // namespace lumbrix::ui

#include "ui/main/MainForm.h"

namespace lumbrix::ui {

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainForm");
  setWindowTitle("Lumbrix");
  resize(1024, 700);
}

}  // namespace lumbrix::ui

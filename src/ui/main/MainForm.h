#pragma once

#include <QMainWindow>

namespace lumbrix::ui {

// The main window: holds the database tree, the MDI area and the import actions.
class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);
};

}  // namespace lumbrix::ui

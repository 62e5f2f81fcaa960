/*
 * Turns an exception thrown by a user command into a report rather than a crash. RunGuarded calls
 * the command and passes any std::exception text to the application's handler when an application
 * object exists, else to a critical message box.
 */
#include "ui/main/ErrorDisplay.h"

#include <QMessageBox>
#include <QString>

#include <exception>

#include "app/App.h"

namespace lumbrix::ui {

void ShowErrorBox(QWidget* parent, const std::string& message) {
  QMessageBox::critical(parent, "Lumbrix", QString::fromStdString(message));
}

bool RunGuarded(QWidget* parent, const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const std::exception& e) {
    // Without an application object, the box over `parent` is the only report.
    if (TApp::Exists())
      TApp::GetApp().HandleException(e.what());
    else
      ShowErrorBox(parent, e.what());
  }
  return false;
}

}  // namespace lumbrix::ui

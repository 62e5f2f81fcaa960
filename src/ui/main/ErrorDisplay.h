#pragma once

#include <functional>
#include <string>

class QWidget;

namespace lumbrix::ui {

// Runs a user command and shows an error it raises the way the application shows every
// error that escapes an event (logged, then a message box in the desktop program), so that
// one failed command never ends the program. True when the command raised nothing.
bool RunGuarded(QWidget* parent, const std::function<void()>& command);

// The error box of the desktop program.
void ShowErrorBox(QWidget* parent, const std::string& message);

}  // namespace lumbrix::ui

#pragma once

namespace lumbrix::ui {

// Installs the user interface (InstallUserInterface): the runner that creates
// the Qt application and the main window, and the dialog that shows errors. argc and argv
// must live as long as the process (Qt keeps references to them).
void InstallInteractiveMode(int& argc, char** argv);

// True when a display is available to Qt (X11, Wayland, or a platform named explicitly).
bool HasDisplay();

}  // namespace lumbrix::ui

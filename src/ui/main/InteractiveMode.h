#pragma once

#include "app/UserInterface.h"

namespace lumbrix::ui {

// Everything the desktop program installs except the runner: the dialogs that show errors
// and ask questions, and the window classes the core makes by name. Tests install these to
// drive the real windows under their own event loop.
TUserInterfaceHooks DesktopHooks();

// Installs the user interface (InstallUserInterface): the runner that creates
// the Qt application and the main window, and the dialog that shows errors. argc and argv
// must live as long as the process (Qt keeps references to them).
void InstallInteractiveMode(int& argc, char** argv);

// True when a display is available to Qt (X11, Wayland, or a platform named explicitly).
bool HasDisplay();

}  // namespace lumbrix::ui

#pragma once

#include <QIcon>

namespace lumbrix::ui {

// The program's icon: the desktop theme's "lumbrix" (installed with the program), else the
// copy built into the program, so windows started from the build tree have it too.
QIcon LumbrixIcon();

}  // namespace lumbrix::ui

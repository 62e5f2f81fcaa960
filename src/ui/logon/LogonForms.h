#pragma once

#include <vector>

#include "app/UserInterface.h"

namespace lumbrix::ui {

// The logon dialogs of every database kind, for the core to make by registered name.
void AppendLogonWindowClasses(std::vector<TWindowClass>& classes);

}  // namespace lumbrix::ui

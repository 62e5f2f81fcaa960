#pragma once

#include <vector>

#include "app/UserInterface.h"

namespace lumbrix::ui {

// The "Create Table" dialog, for the core's table-creation commands to make by registered
// name.
void AppendCreateTableWindowClass(std::vector<TWindowClass>& classes);

}  // namespace lumbrix::ui

#include "ui/logon/LogonForms.h"

namespace lumbrix::ui {

void AppendLogonWindowClasses(std::vector<TWindowClass>&) {}

}  // namespace lumbrix::ui

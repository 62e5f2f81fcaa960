#include "ui/framework/HelpPages.h"

namespace lumbrix::ui {

void OpenHelpTopic(const QString&) {}

}  // namespace lumbrix::ui

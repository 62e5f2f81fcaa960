#pragma once

#include <QString>

namespace lumbrix::ui {

// Opens a topic of the help pages ("index", "logon-db2", "logon-sqlite", "sql-window",
// "command-line", "session-files") in the desktop's browser.
void OpenHelpTopic(const QString& topic);

}  // namespace lumbrix::ui

#pragma once

#include <QString>
#include <QStringList>

namespace lumbrix::ui {

// The topics the program opens: "index", "logon-db2", "logon-sqlite", "sql-window",
// "command-line", "session-files". Each is the page topic + ".html".
QStringList HelpTopics();

// The folders searched for the pages, in order: the installed pages
// (<prefix>/share/doc/lumbrix/help, the prefix being the parent of the executable's folder),
// then the source tree's docs/help for a program started from its build tree.
QStringList HelpFolders(const QString& applicationDir);

// The page of a topic in the first folder that holds it; empty when none does.
QString FindHelpPage(const QString& topic, const QString& applicationDir);

// Opens a topic of the help pages in the desktop's browser; a missing page is reported in a
// message box that names the places searched.
void OpenHelpTopic(const QString& topic);

}  // namespace lumbrix::ui

/*
 * Locates the program's HTML help pages on disk and opens one in the desktop's browser. The
 * installed folder is searched first, then a source folder when the build defines one, and the
 * first folder that holds topic.html wins. A missing page or a failed open is shown in a warning
 * box rather than raised.
 */
#include "ui/framework/HelpPages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#ifndef LUMBRIX_HELP_INSTALL_DIR
// The install folder relative to the prefix, unless the build defines another one.
#define LUMBRIX_HELP_INSTALL_DIR "share/doc/lumbrix/help"
#endif

namespace lumbrix::ui {

QStringList HelpTopics() {
  return {"index", "logon-db2", "logon-sqlite", "sql-window", "command-line", "session-files"};
}

QStringList HelpFolders(const QString& applicationDir) {
  QStringList folders;
  const QDir prefix(QDir(applicationDir).absoluteFilePath(".."));
  folders << QDir::cleanPath(prefix.absoluteFilePath(LUMBRIX_HELP_INSTALL_DIR));
#ifdef LUMBRIX_HELP_SOURCE_DIR
  folders << QDir::cleanPath(LUMBRIX_HELP_SOURCE_DIR);
#endif
  return folders;
}

QString FindHelpPage(const QString& topic, const QString& applicationDir) {
  for (const QString& folder : HelpFolders(applicationDir)) {
    const QFileInfo page(QDir(folder).filePath(topic + ".html"));
    if (page.isFile())
      return page.absoluteFilePath();
  }
  return {};
}

void OpenHelpTopic(const QString& topic) {
  const QString applicationDir = QCoreApplication::applicationDirPath();
  const QString page = FindHelpPage(topic, applicationDir);
  if (page.isEmpty()) {
    QStringList tried;
    for (const QString& folder : HelpFolders(applicationDir))
      tried << QDir(folder).filePath(topic + ".html");
    QMessageBox::warning(
        QApplication::activeWindow(), "Help",
        "The help page \"" + topic + "\" was not found. Looked for:\n" + tried.join("\n"));
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
    QMessageBox::warning(QApplication::activeWindow(), "Help",
                         "No browser could open the help page:\n" + page);
}

}  // namespace lumbrix::ui

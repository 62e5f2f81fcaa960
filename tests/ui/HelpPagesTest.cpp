// lumbrix-test-labels: gui
// lumbrix-test-libs: lumbrix_ui
#include "ui/framework/HelpPages.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "app/CmdLineUsage.h"
#include "support/QtTestApp.h"

namespace lumbrix::ui {
namespace {

class HelpPagesTest : public ::testing::Test {};

QString ReadText(const QString& fileName) {
  QFile file(fileName);
  // A failed open is only reported, so an empty text comes back and the caller's own checks fail
  // as well.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
  return QString::fromUtf8(file.readAll());
}

// A folder that holds no help pages: the program's folder of an uninstalled build.
QString NoInstallDir() {
  // Static, so the folder lives as long as the test program and every call returns the same path;
  // it holds no pages, so the search passes it over for the later folders.
  static QTemporaryDir dir;
  return dir.path();
}

// The pages found without an installation: the source tree's.
QDir SourcePages() {
  // Every other page and style.css lie beside the index page found this way.
  return QFileInfo(FindHelpPage("index", NoInstallDir())).absoluteDir();
}

TEST_F(HelpPagesTest, EveryTopicResolvesToItsPage) {
  for (const QString& topic : HelpTopics()) {
    const QString page = FindHelpPage(topic, NoInstallDir());
    ASSERT_FALSE(page.isEmpty()) << topic.toStdString();
    EXPECT_EQ(QFileInfo(page).fileName(), topic + ".html");
    EXPECT_TRUE(QFileInfo(page).isFile());
  }
  // An unknown topic gives an empty path, not an error.
  EXPECT_TRUE(FindHelpPage("no-such-topic", NoInstallDir()).isEmpty());
}

TEST_F(HelpPagesTest, InstalledPagesBesideTheProgramComeFirst) {
  // <prefix>/bin/lumbrix finds <prefix>/share/doc/lumbrix/help; a page missing there still
  // comes from the next folder.
  QTemporaryDir prefix;
  QDir(prefix.path()).mkpath("bin");
  QDir(prefix.path()).mkpath("share/doc/lumbrix/help");
  const QString installed = prefix.filePath("share/doc/lumbrix/help/index.html");
  QFile page(installed);
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  const QString bin = prefix.filePath("bin");
  EXPECT_EQ(FindHelpPage("index", bin), QFileInfo(installed).absoluteFilePath());
  // sql-window is missing from the install folder, so it comes from the same fallback folder as
  // without an install.
  EXPECT_EQ(FindHelpPage("sql-window", bin), FindHelpPage("sql-window", NoInstallDir()));
  EXPECT_EQ(HelpFolders(bin).first(),
            QFileInfo(prefix.filePath("share/doc/lumbrix/help")).absoluteFilePath());
}

TEST_F(HelpPagesTest, EveryLinkOfEveryPageResolves) {
  const QDir pages = SourcePages();
  // Captures the value of every double-quoted href or src attribute; this is a text search, not an
  // HTML parse.
  const QRegularExpression link(R"re((?:href|src)="([^"]*)")re");
  const QStringList files = pages.entryList({"*.html"}, QDir::Files);
  // There must be at least one page per topic; extra pages are allowed.
  ASSERT_GE(files.size(), HelpTopics().size());
  for (const QString& file : files) {
    const QString text = ReadText(pages.filePath(file));
    EXPECT_TRUE(text.contains("<title>")) << file.toStdString();
    EXPECT_TRUE(text.contains("href=\"style.css\"")) << file.toStdString();
    for (auto match = link.globalMatch(text); match.hasNext();) {
      const QString target = match.next().captured(1);
      // Only local targets are checked; web and mail links are skipped.
      if (target.startsWith("http:") || target.startsWith("https:") || target.startsWith("mailto:"))
        continue;
      // section splits at the first '#': "a.html#x" gives path "a.html" and anchor "x", while "#x"
      // gives an empty path, meaning the page itself.
      const QString path = target.section('#', 0, 0);
      const QString anchor = target.section('#', 1);
      const QString targetFile = path.isEmpty() ? pages.filePath(file) : pages.filePath(path);
      ASSERT_TRUE(QFileInfo(targetFile).isFile())
          << file.toStdString() << " links to missing " << target.toStdString();
      if (!anchor.isEmpty()) {
        // An anchor must exist as an id attribute in the target page.
        EXPECT_TRUE(ReadText(targetFile).contains("id=\"" + anchor + "\""))
            << file.toStdString() << " links to missing anchor " << target.toStdString();
      }
    }
  }
}

TEST_F(HelpPagesTest, CommandLinePageExplainsEveryParameterOfTheUsage) {
  // The usage that "--help" prints is the reference: every NAME= it names is on the page.
  const QString page = ReadText(FindHelpPage("command-line", NoInstallDir()));
  const QString usage = QString::fromUtf8(CommandLineUsage());
  // A lower-case word right before '='; \b keeps a match from starting in the middle of a longer
  // word.
  const QRegularExpression parameter(R"re(\b([a-z][a-z0-9_]*)=)re");
  int names = 0;
  // names is counted in the loop's step, once for each match.
  for (auto match = parameter.globalMatch(usage); match.hasNext(); ++names) {
    const QString name = match.next().captured(1) + "=";
    EXPECT_TRUE(page.contains("<code>" + name)) << name.toStdString();
  }
  // The lower bound fails the test if the pattern silently stops matching the usage.
  EXPECT_GE(names, 20);
  EXPECT_TRUE(page.contains("--help") && page.contains("--version"));
}

TEST_F(HelpPagesTest, MissingPageIsReportedWithThePathsSearched) {
  QString shown;
  // Fires inside the message box's loop that OpenHelpTopic opens; if no box is up, shown stays
  // empty and the checks below fail.
  QTimer::singleShot(0, [&shown] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box) {
      shown = box->text();
      box->accept();
    }
  });
  OpenHelpTopic("no-such-topic");
  EXPECT_TRUE(shown.contains("no-such-topic.html")) << shown.toStdString();
  // The message names the first folder searched for the running program.
  EXPECT_TRUE(shown.contains(HelpFolders(QCoreApplication::applicationDirPath()).first()))
      << shown.toStdString();
}

}  // namespace
}  // namespace lumbrix::ui

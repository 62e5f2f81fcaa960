// lumbrix-test-labels: gui
// lumbrix-test-libs: lumbrix_ui
#include "support/QtTestApp.h"
#include "ui/dialogs/AboutDlg.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <memory>

namespace lumbrix::ui {
namespace {

class AboutDlgTest : public ::testing::Test {};

TEST_F(AboutDlgTest, TextNamesVersionAndEveryLibraryWithItsLicence) {
  // AboutText returns HTML, and every check below looks for whole table cells, so each library
  // name and each version must stand alone in its own <td> element.
  const QString text = AboutText();
  EXPECT_TRUE(text.contains("Lumbrix " LUMBRIX_VERSION));
  const struct {
    const char* Name;
    const char* Licence;
  } expected[] = {
      {"Qt", "LGPL-3.0"},       {"QScintilla", "GPL-3.0"},        {"SQLite", "public domain"},
      {"unixODBC", "LGPL-2.1"}, {"libcurl", "curl licence"},      {"libssh", "LGPL-2.1"},
      {"PCRE2", "BSD"},         {"Nettle", "LGPL-3.0 or GPL-2.0"}};
  for (const auto& library : expected) {
    const QString row = QString("<td>%1</td>").arg(library.Name);
    ASSERT_TRUE(text.contains(row)) << library.Name;
    // The licence stands in the library's own row, not merely somewhere in the text.
    const QString rest = text.mid(text.indexOf(row));
    // rest begins at the library's own cell, and cutting it at the first following </tr> keeps
    // only that row, so a licence written in a later row does not count; if no </tr> follows,
    // indexOf gives -1 and left(-1) keeps all of rest.
    EXPECT_TRUE(rest.left(rest.indexOf("</tr>")).contains(library.Licence)) << library.Name;
  }
  // Versions are the loaded libraries', asked at run time.
  EXPECT_TRUE(text.contains(QString("<td>%1</td>").arg(qVersion())));
  EXPECT_TRUE(text.contains(QString("<td>%1</td>").arg(sqlite3_libversion())));
}

TEST_F(AboutDlgTest, EveryLibraryReportsAVersion) {
  // Reads the list behind the text directly, so an empty version fails with the library's name and
  // not only as a missing cell in the HTML.
  for (const TLibraryInfo& library : AboutLibraries())
    EXPECT_FALSE(library.Version.empty()) << library.Name;
}

TEST_F(AboutDlgTest, DialogShowsTheTextAndClosesOnOK) {
  TAboutDlg dialog;
  EXPECT_EQ(dialog.objectName(), "AboutDlg");
  EXPECT_EQ(dialog.windowTitle(), "About Lumbrix");
  // The built-in icon is there even where no desktop theme has one.
  EXPECT_FALSE(dialog.windowIcon().pixmap(64, 64).isNull());
  auto* text = dialog.findChild<QTextBrowser*>("AboutText");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->accessibleName(), "About Lumbrix");
  EXPECT_TRUE(text->toPlainText().contains("Lumbrix " LUMBRIX_VERSION));
  auto* buttons = dialog.findChild<QDialogButtonBox*>("OKBtn");
  ASSERT_NE(buttons, nullptr);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  EXPECT_EQ(ok->accessibleName(), "OK");
  // exec runs its own event loop; the zero-delay single shot fires inside that loop and clicks OK,
  // so exec returns Accepted instead of waiting for a user; the timer is tied to ok and dies with
  // it.
  QTimer::singleShot(0, ok, &QPushButton::click);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

}  // namespace
}  // namespace lumbrix::ui

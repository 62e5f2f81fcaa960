// lumbrix-test-labels: gui net
// lumbrix-test-libs: lumbrix_ui
// The web-address page against a loopback HTTP server: the proposed file, a download with
// its byte counter, "Stop" while the page keeps serving events, and the checks on "Next".

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <string>

#include "base/UserFolders.h"
#include "support/HttpTestServer.h"
#include "support/QtTestApp.h"
#include "support/TestSupport.h"
#include "ui/framework/FileNameEdit.h"
#include "ui/pages/OpenUrlDlg.h"
#include "ui/pages/PageMessage.h"

// Lets gtest print a QString that fails a comparison as quoted text. It sits in Qt's namespace so
// argument-dependent lookup finds it.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace lumbrix::ui {
namespace {

namespace fs = std::filesystem;

class OpenUrlDlgTest : public ::testing::Test {
 protected:
  OpenUrlDlgTest() {
    // Errors go to FErrors and page messages to FMessages (through FCapture), so tests can tell
    // the two apart.
    FPage.SetErrorShower([this](const QString& message) { FErrors << message; });
    // The body is 46891 bytes. /orders.json sends it in 8192-byte pieces, while /slow.json sends
    // 4096-byte pieces 20 ms apart: 12 pieces, about a quarter of a second, long enough to press
    // Stop.
    FServer.Route("/orders.json", {.Body = Body(), .PieceSize = 8192});
    FServer.Route("/slow.json", {.Body = Body(), .PieceSize = 4096, .PieceDelayMs = 20});
  }
  static std::string Body() {
    std::string body = "[";
    for (int i = 0; i < 4000; ++i)
      body += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) + "}";
    return body + "]";
  }
  // "Next" and what it showed.
  bool Next() {
    // Both lists are cleared so they hold only what this call showed.
    FMessages.clear();
    FErrors.clear();
    return FPage.ValidateNext();
  }

  test::ScopedUserHome FHome;
  test::TempDir FDir;
  test::THttpTestServer FServer;
  TOpenUrlDlg FPage;
  QStringList FMessages;
  QStringList FErrors;
  TPageMessageCapture FCapture{[this](QWidget*, const QString& message) { FMessages << message; }};
};

TEST_F(OpenUrlDlgTest, ProposesFileInUserDataFolder) {
  const QString folder = QString::fromStdString(GetAppDataFolder("Lumbrix"));
  // The proposed name is the address's last path segment without its query. With no segment it
  // falls back to "a.json".
  FPage.UrlEdit()->setText("http://example.test/api/orders.json?page=2");
  EXPECT_EQ(FPage.GetSaveToFileName(), folder + "orders.json");
  FPage.UrlEdit()->setText("http://example.test/api/");
  EXPECT_EQ(FPage.GetSaveToFileName(), folder + "a.json");
  EXPECT_EQ(FPage.UrlEdit()->accessibleName(), "Url:");
  EXPECT_EQ(FPage.SaveFileButton()->text(), "Save File");
  EXPECT_EQ(FPage.StopButton()->toolTip(), "Stop Save");
  EXPECT_FALSE(FPage.StopButton()->isEnabled());
}

TEST_F(OpenUrlDlgTest, SaveFileCountsBytesToTheEnd) {
  FPage.SetUrl(QString::fromStdString(FServer.Url("/orders.json")));
  const QString file = QString::fromStdString(FDir.File("orders.json"));
  FPage.SetSaveToFileName(file);
  FPage.SaveFileButton()->click();
  EXPECT_EQ(test::ReadWholeFile(file.toStdString()), Body());
  // The bar's maximum is the body size and its value ends equal to it, which shows every byte was
  // counted.
  EXPECT_EQ(FPage.ProgressBar()->maximum(), static_cast<int>(Body().size()));
  EXPECT_EQ(FPage.ProgressBar()->value(), FPage.ProgressBar()->maximum());
  EXPECT_EQ(FPage.PercentLabel()->text(), "100 %");
  EXPECT_EQ(FPage.MessageLabel()->text(), "Download Complete.");
  EXPECT_TRUE(FPage.SaveFileButton()->isEnabled());
  EXPECT_FALSE(FPage.StopButton()->isEnabled());
  EXPECT_TRUE(FErrors.isEmpty());
  // The completed download stands: "Next" goes on without fetching again.
  const int requests = FServer.Requests();
  EXPECT_TRUE(Next());
  EXPECT_EQ(FServer.Requests(), requests);
}

TEST_F(OpenUrlDlgTest, StopEndsTheDownloadWhileThePageServesEvents) {
  FPage.SetUrl(QString::fromStdString(FServer.Url("/slow.json")));
  const std::string file = FDir.File("slow.json");
  FPage.SetSaveToFileName(QString::fromStdString(file));
  bool stopEnabled = false;
  bool saveEnabled = true;
  QString running;
  QTimer watcher;
  // Polled every 5 ms. Once bytes have arrived, the watcher records the buttons and the message
  // while the download runs, then presses Stop.
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (FPage.ProgressBar()->value() <= 0)
      return;
    watcher.stop();
    stopEnabled = FPage.StopButton()->isEnabled();
    saveEnabled = FPage.SaveFileButton()->isEnabled();
    running = FPage.MessageLabel()->text();
    FPage.StopButton()->click();
  });
  watcher.start(5);
  // click() returns only when the download ends. The watcher's timer fires in between, which shows
  // the page keeps processing events during a download.
  FPage.SaveFileButton()->click();
  EXPECT_TRUE(stopEnabled);
  EXPECT_FALSE(saveEnabled);
  EXPECT_TRUE(running.contains(" bytes / " + QString::number(Body().size()) + " bytes"))
      << running.toStdString();
  EXPECT_EQ(FPage.ProgressBar()->value(), 0);
  EXPECT_EQ(FPage.MessageLabel()->text(), "Download Stopped.");
  EXPECT_TRUE(FPage.SaveFileButton()->isEnabled());
  EXPECT_FALSE(FPage.StopButton()->isEnabled());
  // A stopped download leaves no file behind, and the bar goes back to 0.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(FErrors.isEmpty());
}

TEST_F(OpenUrlDlgTest, NextChecksEntriesAndDownloadsAgain) {
  EXPECT_FALSE(Next());
  EXPECT_EQ(FMessages, QStringList{"Please enter URL."});
  FPage.SetUrl(QString::fromStdString(FServer.Url("/orders.json")));
  // A name of only spaces counts as empty.
  FPage.SetSaveToFileName("  ");
  EXPECT_FALSE(Next());
  EXPECT_EQ(FMessages, QStringList{"Please enter \"Save To\" filename."});

  const std::string file = FDir.File("orders.json");
  FPage.SetSaveToFileName(QString::fromStdString(file));
  EXPECT_FALSE(Next());
  EXPECT_EQ(FMessages, QStringList{"File " + QString::fromStdString(file) + " not exists."});
  // None of the three failed checks reached the server.
  EXPECT_EQ(FServer.Requests(), 0);

  // A file left from an earlier day is fetched again before "Next" goes on.
  test::WriteWholeFile(file, "old");
  // An existing file is downloaded again before "Next" goes on, replacing its old content.
  EXPECT_TRUE(Next());
  EXPECT_EQ(FServer.Requests(), 1);
  EXPECT_EQ(test::ReadWholeFile(file), Body());
  EXPECT_TRUE(FMessages.isEmpty());

  // Another address for the same file is another download; a failed one keeps the page.
  FPage.SetUrl(QString::fromStdString(FServer.Url("/missing.json")));
  // A 404 goes to the error shower, and "Next" refuses with its own message.
  FPage.SetSaveToFileName(QString::fromStdString(file));
  EXPECT_FALSE(Next());
  EXPECT_EQ(FServer.Requests(), 2);
  ASSERT_EQ(FErrors.size(), 1);
  EXPECT_TRUE(FErrors[0].contains("404")) << FErrors[0].toStdString();
  EXPECT_EQ(FMessages, QStringList{"Download not complete, please try again."});
  EXPECT_EQ(FPage.MessageLabel()->text(), "Download Failed.");
  EXPECT_EQ(test::ReadWholeFile(file), Body()) << "a failed download keeps the file";
}

}  // namespace
}  // namespace lumbrix::ui

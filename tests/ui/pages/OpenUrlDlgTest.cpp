// lumbrix-test-labels: gui net
// lumbrix-test-libs: lumbrix_ui
// The web-address page against a loopback HTTP server: the proposed file, a download with
// its byte counter, "Stop" while the page keeps serving events, and the checks on "Next".
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "base/UserFolders.h"
#include "support/QtTestApp.h"
#include "support/TestSupport.h"
#include "ui/framework/FileNameEdit.h"
#include "ui/pages/OpenUrlDlg.h"
#include "ui/pages/PageMessage.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace lumbrix::ui {
namespace {

namespace fs = std::filesystem;

// An HTTP/1.1 server on 127.0.0.1 (an ephemeral port): one connection at a time, one request
// per connection, bodies with a known length, optionally sent slowly in pieces.
class THttpServer {
 public:
  struct TRoute {
    std::string StatusLine = "HTTP/1.1 200 OK";
    std::string Body;
    std::size_t PieceSize = 0;  // > 0: sent in pieces of this size...
    int PieceDelayMs = 0;       // ...with this pause between them
  };

  THttpServer() {
    std::signal(SIGPIPE, SIG_IGN);
    FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (FListener < 0 || ::bind(FListener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(FListener, 8) != 0 ||
        ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    FPort = ntohs(address.sin_port);
    FThread = std::thread([this] { Serve(); });
  }
  ~THttpServer() {
    FStop = true;
    FThread.join();
    ::close(FListener);
  }

  void Route(const std::string& path, TRoute route) {
    std::lock_guard lock(FMutex);
    FRoutes[path] = std::move(route);
  }
  QString Url(const std::string& path) const {
    return QString::fromStdString("http://127.0.0.1:" + std::to_string(FPort) + path);
  }
  int Requests() const { return FRequests; }

 private:
  void Serve() {
    while (!FStop) {
      pollfd wait{FListener, POLLIN, 0};
      if (::poll(&wait, 1, 50) <= 0)
        continue;
      const int client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0)
        continue;
      Answer(client);
      ::close(client);
    }
  }

  void Answer(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0)
        return;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    ++FRequests;
    const std::size_t start = request.find(' ') + 1;
    std::string path = request.substr(start, request.find(' ', start) - start);
    path = path.substr(0, path.find('?'));
    TRoute route;
    {
      std::lock_guard lock(FMutex);
      const auto found = FRoutes.find(path);
      if (found == FRoutes.end())
        route.StatusLine = "HTTP/1.1 404 Not Found";
      else
        route = found->second;
    }
    const std::string head = route.StatusLine +
                             "\r\nContent-Length: " + std::to_string(route.Body.size()) +
                             "\r\nConnection: close\r\n\r\n";
    if (!SendAll(client, head))
      return;
    const std::size_t piece = route.PieceSize ? route.PieceSize : route.Body.size();
    for (std::size_t at = 0; at < route.Body.size() && !FStop; at += piece) {
      if (!SendAll(client, route.Body.substr(at, piece)))
        return;  // the client went away
      if (route.PieceDelayMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(route.PieceDelayMs));
    }
  }

  static bool SendAll(int client, const std::string& data) {
    for (std::size_t sent = 0; sent < data.size();) {
      const ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0)
        return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  int FListener = -1;
  int FPort = 0;
  std::thread FThread;
  std::atomic<bool> FStop = false;
  std::atomic<int> FRequests = 0;
  std::mutex FMutex;
  std::map<std::string, TRoute> FRoutes;
};

class OpenUrlDlgTest : public ::testing::Test {
 protected:
  OpenUrlDlgTest() {
    FPage.SetErrorShower([this](const QString& message) { FErrors << message; });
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
    FMessages.clear();
    FErrors.clear();
    return FPage.ValidateNext();
  }

  test::ScopedUserHome FHome;
  test::TempDir FDir;
  THttpServer FServer;
  TOpenUrlDlg FPage;
  QStringList FMessages;
  QStringList FErrors;
  TPageMessageCapture FCapture{[this](QWidget*, const QString& message) { FMessages << message; }};
};

TEST_F(OpenUrlDlgTest, ProposesFileInUserDataFolder) {
  const QString folder = QString::fromStdString(GetAppDataFolder("Lumbrix"));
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
  FPage.SetUrl(FServer.Url("/orders.json"));
  const QString file = QString::fromStdString(FDir.File("orders.json"));
  FPage.SetSaveToFileName(file);
  FPage.SaveFileButton()->click();
  EXPECT_EQ(test::ReadWholeFile(file.toStdString()), Body());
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
  FPage.SetUrl(FServer.Url("/slow.json"));
  const std::string file = FDir.File("slow.json");
  FPage.SetSaveToFileName(QString::fromStdString(file));
  bool stopEnabled = false;
  bool saveEnabled = true;
  QString running;
  QTimer watcher;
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
  FPage.SaveFileButton()->click();
  EXPECT_TRUE(stopEnabled);
  EXPECT_FALSE(saveEnabled);
  EXPECT_TRUE(running.contains(" bytes / " + QString::number(Body().size()) + " bytes"))
      << running.toStdString();
  EXPECT_EQ(FPage.ProgressBar()->value(), 0);
  EXPECT_EQ(FPage.MessageLabel()->text(), "Download Stopped.");
  EXPECT_TRUE(FPage.SaveFileButton()->isEnabled());
  EXPECT_FALSE(FPage.StopButton()->isEnabled());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(FErrors.isEmpty());
}

TEST_F(OpenUrlDlgTest, NextChecksEntriesAndDownloadsAgain) {
  EXPECT_FALSE(Next());
  EXPECT_EQ(FMessages, QStringList{"Please enter URL."});
  FPage.SetUrl(FServer.Url("/orders.json"));
  FPage.SetSaveToFileName("  ");
  EXPECT_FALSE(Next());
  EXPECT_EQ(FMessages, QStringList{"Please enter \"Save To\" filename."});

  const std::string file = FDir.File("orders.json");
  FPage.SetSaveToFileName(QString::fromStdString(file));
  EXPECT_FALSE(Next());
  EXPECT_EQ(FMessages, QStringList{"File " + QString::fromStdString(file) + " not exists."});
  EXPECT_EQ(FServer.Requests(), 0);

  // A file left from an earlier day is fetched again before "Next" goes on.
  test::WriteWholeFile(file, "old");
  EXPECT_TRUE(Next());
  EXPECT_EQ(FServer.Requests(), 1);
  EXPECT_EQ(test::ReadWholeFile(file), Body());
  EXPECT_TRUE(FMessages.isEmpty());

  // Another address for the same file is another download; a failed one keeps the page.
  FPage.SetUrl(FServer.Url("/missing.json"));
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

// lumbrix-test-labels: net
// lumbrix-test-libs: ssl crypto
#include "source/download/FileDownloader.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port), optionally behind TLS. One
// connection at a time, one request per connection.

struct TResponse {
  std::string StatusLine = "HTTP/1.1 200 OK";
  std::vector<std::string> Headers;
  std::string Body;
  int ChunkSize = 0;       // > 0: sent chunked in pieces of this size
  std::size_t DropAt = 0;  // > 0: the connection closes after this many body bytes
};

class TLoopbackServer {
 public:
  explicit TLoopbackServer(SSL_CTX* tls = nullptr) : FTls(tls) {
    // SIGPIPE is ignored for the whole process because SSL_write takes no MSG_NOSIGNAL flag, so
    // writing to a client that has already hung up (a stopped or refused download) returns an
    // error instead of killing the test binary.
    std::signal(SIGPIPE, SIG_IGN);
    FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The address is value-initialised, so sin_port is 0 and bind lets the kernel pick a free
    // port, which getsockname then reads back into the same struct.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // length is in-out: bind reads it, and getsockname reads it and then overwrites it with the
    // size it filled.
    socklen_t length = sizeof address;
    if (FListener < 0 || ::bind(FListener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(FListener, 8) != 0 ||
        ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    FPort = ntohs(address.sin_port);
    // The server thread starts last, after FPort and the listener are ready; FThread is also the
    // last member declared, so every member it touches already exists.
    FThread = std::thread([this] { Serve(); });
  }
  ~TLoopbackServer() {
    // Serve polls with a 50 ms timeout, so the join waits at most about that long unless a
    // connection is being handled, where the 5 s receive timeout bounds it.
    FStop = true;
    FThread.join();
    ::close(FListener);
  }

  // Routes may be added while the server thread is running, hence the lock; routing the same path
  // again replaces its response.
  void Route(const std::string& path, TResponse response) {
    std::lock_guard lock(FMutex);
    FRoutes[path] = std::move(response);
  }
  int Port() const { return FPort; }
  std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const {
    return std::string(FTls ? "https" : "http") + "://" + host + ":" + std::to_string(FPort) + path;
  }
  // Returns a copy of every request head received, in arrival order, including those that got a
  // 404.
  std::vector<std::string> Requests() {
    std::lock_guard lock(FMutex);
    return FRequests;
  }

 private:
  // Reads and writes through TLS when the server has it.
  struct TConnection {
    // Owned by the connection and closed in its destructor.
    int Socket;
    SSL* Tls = nullptr;
    // Runs at the end of each Serve iteration, including the continue after a failed handshake, so
    // the socket and the SSL object are released on every path.
    ~TConnection() {
      if (Tls) {
        SSL_shutdown(Tls);
        SSL_free(Tls);
      }
      ::close(Socket);
    }
    // Returns 0 or less on close, on error, or when the SO_RCVTIMEO timeout expires.
    long Read(char* buffer, int size) {
      return Tls ? SSL_read(Tls, buffer, size) : ::recv(Socket, buffer, size, 0);
    }
    // Loops because send and SSL_write may accept only part of the data; on the first failure it
    // stops and returns false, so callers give up on the connection.
    bool Write(std::string_view data) {
      while (!data.empty()) {
        const long n = Tls ? SSL_write(Tls, data.data(), int(data.size()))
                           : ::send(Socket, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0)
          return false;
        data.remove_prefix(std::size_t(n));
      }
      return true;
    }
  };

  void Serve() {
    while (!FStop) {
      pollfd p{FListener, POLLIN, 0};
      // A timeout returns 0, so the loop goes back and checks FStop.
      if (::poll(&p, 1, 50) <= 0)
        continue;
      const int socket = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
      if (socket < 0)
        continue;
      // A 5-second receive timeout keeps a client that never sends its request from blocking the
      // single server thread, and with it the destructor's join, indefinitely.
      timeval timeout{5, 0};
      ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      // The connection is built before the handshake so that its destructor also cleans up when
      // the handshake fails.
      TConnection connection{socket};
      if (FTls) {
        connection.Tls = SSL_new(FTls);
        SSL_set_fd(connection.Tls, socket);
        // A failed handshake means the client rejected the certificate or the protocol; no request
        // is recorded, which the HTTPS tests check through Requests().
        if (SSL_accept(connection.Tls) <= 0) {
          // Clears this thread's OpenSSL error queue so a leftover error cannot be mistaken for a
          // failure on the next connection.
          ERR_clear_error();
          continue;  // the client refused our certificate
        }
      }
      Handle(connection);
    }
  }

  void Handle(TConnection& connection) {
    std::string request;
    char buffer[4096];
    // Reads only until the blank line that ends the head; any request body is not waited for.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const long n = connection.Read(buffer, sizeof buffer);
      if (n <= 0)
        return;
      request.append(buffer, std::size_t(n));
    }
    // Takes the text between the first and second spaces of the request line, e.g. "GET
    // /orders.json HTTP/1.1" gives "/orders.json"; a query string stays part of the path, so it
    // must be routed exactly.
    const std::size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    TResponse response;
    {
      std::lock_guard lock(FMutex);
      // Recorded before routing, so requests for unknown paths are counted too.
      FRequests.push_back(request);
      const auto it = FRoutes.find(path);
      if (it != FRoutes.end())
        response = it->second;
      else
        response.StatusLine = "HTTP/1.1 404 Not Found";
    }
    Send(connection, response);
  }

  static void Send(TConnection& connection, const TResponse& response) {
    // Every response announces Connection: close and the connection is closed after it, so the
    // client never reuses a connection.
    std::string head = response.StatusLine + "\r\nConnection: close\r\n";
    for (const std::string& header : response.Headers)
      head += header + "\r\n";
    // A response carries either chunked framing or a Content-Length, never both; a cut response
    // still announces the full body length.
    if (response.ChunkSize > 0)
      head += "Transfer-Encoding: chunked\r\n";
    else
      head += "Content-Length: " + std::to_string(response.Body.size()) + "\r\n";
    if (!connection.Write(head + "\r\n"))
      return;
    const std::string_view body = response.Body;
    // DropAt is checked before chunking, so the cut bytes go out raw even when ChunkSize is set;
    // e.g. Ok(100000 bytes, 0, 40000) announces 100000 and sends 40000.
    if (response.DropAt > 0) {
      connection.Write(body.substr(0, response.DropAt));
      return;
    }
    if (response.ChunkSize <= 0) {
      connection.Write(body);
      return;
    }
    // The last piece may be shorter: 250 bytes in pieces of 100 gives sizes 64, 64 and 32 in hex.
    for (std::size_t at = 0; at < body.size(); at += std::size_t(response.ChunkSize)) {
      const std::string_view piece = body.substr(at, std::size_t(response.ChunkSize));
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
      if (!connection.Write(size + std::string(piece) + "\r\n"))
        return;
    }
    // The zero-size chunk and empty trailer mark the end of a chunked body.
    connection.Write("0\r\n\r\n");
  }

  // Not owned here; null means plain HTTP. The HTTPS fixture creates and frees the context.
  SSL_CTX* FTls;
  int FListener = -1;
  int FPort = 0;
  // Atomic because the test thread sets it while the server thread reads it.
  std::atomic<bool> FStop{false};
  // Guards FRoutes and FRequests, which both threads use.
  std::mutex FMutex;
  std::map<std::string, TResponse> FRoutes;
  std::vector<std::string> FRequests;
  std::thread FThread;
};

TResponse Ok(std::string body, int chunkSize = 0, std::size_t dropAt = 0) {
  TResponse response;
  response.Body = std::move(body);
  response.ChunkSize = chunkSize;
  response.DropAt = dropAt;
  return response;
}

// A 302 with an empty body; the Location is sent as given, whether relative, absolute or of
// another scheme.
TResponse Redirect(const std::string& location) {
  TResponse response;
  response.StatusLine = "HTTP/1.1 302 Found";
  response.Headers = {"Location: " + location};
  return response;
}

// ---------------------------------------------------------------------------------------

// Remembers every call, as a window's bar and labels would show them.
class TRecordingMonitor : public TProgressMonitor {
 public:
  void SetMax(std::int64_t max) override { Max = max; }
  void SetPosition(std::int64_t position) override {
    // Every position is kept in call order, so tests can check the whole sequence, not just the
    // last value; the optional hook runs after recording.
    Positions.push_back(position);
    if (OnPosition)
      OnPosition();
  }
  void SetFinished(std::int64_t position) override { Finished = position; }
  void Reset() override { ++Resets; }
  void SetStatusText(std::string_view) override {}
  void SetSummaryText(std::string_view text) override { Summary = text; }

  // -1 marks "never called", since downloads only report 0 and above.
  std::int64_t Max = -1;
  std::int64_t Finished = -1;
  std::vector<std::int64_t> Positions;
  int Resets = 0;
  std::string Summary;
  std::function<void()> OnPosition;

  // Resets the recorded values between cases that share one monitor; OnPosition is left as it is.
  void Clear() {
    Max = Finished = -1;
    Positions.clear();
    Resets = 0;
    Summary.clear();
  }
};

// Cycles a to z, e.g. index 27 gives 'b', so a lost or shifted byte changes the content
// comparison.
std::string MakeBody(std::size_t size) {
  std::string body;
  body.reserve(size);
  for (std::size_t i = 0; i < size; ++i)
    body += char('a' + i % 26);
  return body;
}

// Sorted so comparisons do not depend on directory order; the tests use it to show that no backup
// or partial file was left beside the target.
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Members are destroyed in reverse order, so the downloader goes first and the server thread is
// joined before the temporary folder is removed.
class FileDownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override { Downloader.SetMonitor(&Monitor); }
  test::TempDir Dir;
  TLoopbackServer Server;
  TRecordingMonitor Monitor;
  TFileDownloader Downloader;
};

TEST_F(FileDownloaderTest, KnownLengthSetsTheMaximumAndReportsEveryByteCount) {
  const std::string body = MakeBody(300000);
  Server.Route("/orders.json", Ok(body));
  Downloader.Download(Server.Url("/orders.json"), Dir.File("orders.json"));

  EXPECT_EQ(test::ReadWholeFile(Dir.File("orders.json")), body);
  // One Reset per download, at its start.
  EXPECT_EQ(Monitor.Resets, 1);
  EXPECT_EQ(Monitor.Max, 300000);
  ASSERT_FALSE(Monitor.Positions.empty());
  EXPECT_TRUE(std::is_sorted(Monitor.Positions.begin(), Monitor.Positions.end()));
  EXPECT_EQ(Monitor.Positions.back(), 300000);
  EXPECT_EQ(Monitor.Finished, 300000);
  EXPECT_EQ(Monitor.Summary, "Download Complete.");
  EXPECT_GT(Monitor.StartTick, 0);
  EXPECT_EQ(FolderEntries(Dir.Path()), std::vector<std::string>{"orders.json"});

  // The request carries the program's user agent (a tab, then the browser text).
  const auto requests = Server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].find(std::string("\r\nUser-Agent: ") + TFileDownloader::UserAgent + "\r\n"),
            std::string::npos)
      << requests[0];
}

TEST_F(FileDownloaderTest, UnknownLengthClimbsTo95AndThenCycles) {
  const std::string body = MakeBody(25 * 100);
  Server.Route("/chunked", Ok(body, 100));
  Downloader.Download(Server.Url("/chunked"), Dir.File("data.json"));

  EXPECT_EQ(test::ReadWholeFile(Dir.File("data.json")), body);
  EXPECT_EQ(Monitor.Max, 100);
  // One report per piece that arrives; however they are cut, each follows the rule.
  ASSERT_FALSE(Monitor.Positions.empty());
  std::vector<std::int64_t> expected;
  int position = 0;
  for (std::size_t i = 0; i < Monitor.Positions.size(); ++i) {
    // Each report adds 5, but a position above 90 first drops back to 80: 90 gives 95, then 95
    // gives 85, so the bar climbs to 95 and then cycles 85, 90, 95.
    position = (position > 90 ? 80 : position) + 5;
    expected.push_back(position);
  }
  EXPECT_EQ(Monitor.Positions, expected);
  // With no length known, completion is reported on the same 0 to 100 scale the SetMax call set.
  EXPECT_EQ(Monitor.Finished, 100);
  EXPECT_EQ(Monitor.Summary, "Download Complete.");
}

TEST(PseudoProgress, TwentyFivePiecesShowTheWholeCycle) {
  test::TempDir dir;
  TLoopbackServer server;
  server.Route("/chunked", Ok(MakeBody(25 * 100), 100));
  TRecordingMonitor monitor;
  TFileDownloader downloader;
  downloader.SetMonitor(&monitor);
  downloader.Download(server.Url("/chunked"), dir.File("data.json"));
  // Nineteen reports reach 95; the last six repeat 85, 90, 95 twice, which holds only if each
  // 100-byte chunk arrives as one report.
  const std::vector<std::int64_t> expected = {5,  10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65,
                                              70, 75, 80, 85, 90, 95, 85, 90, 95, 85, 90, 95};
  EXPECT_EQ(monitor.Positions, expected);
}

TEST_F(FileDownloaderTest, RedirectToAnotherServerIsFollowed) {
  TLoopbackServer other;
  other.Route("/moved/data.json", Ok("{\"a\":1}"));
  // An absolute Location on a different port, so following it means opening a new connection to
  // the other server.
  Server.Route("/data.json", Redirect(other.Url("/moved/data.json")));
  Downloader.Download(Server.Url("/data.json"), Dir.File("data.json"));
  EXPECT_EQ(test::ReadWholeFile(Dir.File("data.json")), "{\"a\":1}");
  EXPECT_EQ(other.Requests().size(), 1u);
  EXPECT_EQ(Monitor.Summary, "Download Complete.");
}

TEST_F(FileDownloaderTest, EmptyBodyGivesAnEmptyFile) {
  Server.Route("/empty", Ok(""));
  Downloader.Download(Server.Url("/empty"), Dir.File("empty.json"));
  EXPECT_EQ(test::ReadWholeFile(Dir.File("empty.json")), "");
  // A zero-length body still ends at 100 on the monitor.
  EXPECT_EQ(Monitor.Finished, 100);
  EXPECT_EQ(Monitor.Summary, "Download Complete.");
}

// A failed download leaves the old file as it was and no new file beside it.
TEST_F(FileDownloaderTest, FailuresLeaveNoFileAndKeepTheOldOne) {
  // Announces 100000 bytes but closes after 40000.
  Server.Route("/cut", Ok(MakeBody(100000), 0, 40000));
  // A relative Location pointing to itself; the downloader has to give up with a message that
  // mentions the redirect.
  Server.Route("/loop", Redirect("/loop"));
  Server.Route("/other-protocol", Redirect("file:///etc/passwd"));
  // The cases cover an HTTP error, a cut body, a redirect loop, a redirect to another scheme and a
  // URL whose scheme is refused outright.
  const struct {
    std::string url;
    std::string message;  // a part of the raised message
  } cases[] = {
      {Server.Url("/missing"), "HTTP/1.1 404 Not Found"},
      {Server.Url("/cut"), "transfer closed"},
      {Server.Url("/loop"), "redirect"},
      {Server.Url("/other-protocol"), "file"},
      {"ftp://127.0.0.1/x", "ftp"},
  };
  const std::string target = Dir.File("orders.json");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Each case starts from the same old file and an empty monitor, so the checks below see only
    // this case.
    test::WriteWholeFile(target, "old content");
    Monitor.Clear();
    try {
      Downloader.Download(c.url, target);
      ADD_FAILURE() << "no error raised";
    } catch (const ELumbrixError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(Monitor.Summary, "Download Failed.");
    ASSERT_FALSE(Monitor.Positions.empty());
    // A failure leaves the bar at 0.
    EXPECT_EQ(Monitor.Positions.back(), 0);
    EXPECT_EQ(test::ReadWholeFile(target), "old content");
    // Only the target remains: no backup and no temporary file.
    EXPECT_EQ(FolderEntries(Dir.Path()), std::vector<std::string>{"orders.json"});
  }
}

TEST_F(FileDownloaderTest, MissingTargetFolderFailsBeforeAnyRequest) {
  Server.Route("/a", Ok("x"));
  EXPECT_THROW(Downloader.Download(Server.Url("/a"), Dir.File("no/such/folder/a.json")),
               ELumbrixError);
  EXPECT_EQ(Monitor.Summary, "Download Failed.");
  // The target folder is checked before connecting, so the server records nothing.
  EXPECT_TRUE(Server.Requests().empty());
}

TEST_F(FileDownloaderTest, StopEndsTheTransferAndWritesNothing) {
  Server.Route("/big", Ok(MakeBody(25 * 1000), 1000));
  int served = 0;
  // The callback runs during the transfer; on its third call it stops the download from inside,
  // with 25 pieces of 1000 bytes still being sent.
  Downloader.SetProcessMessages([&] {
    if (++served == 3)
      Downloader.Stop();
  });
  EXPECT_THROW(Downloader.Download(Server.Url("/big"), Dir.File("big.json")), EDownloadStopped);
  EXPECT_EQ(Monitor.Summary, "Download Stopped.");
  EXPECT_EQ(Monitor.Positions.back(), 0);
  // The folder is completely empty: the partly received data never reaches a file.
  EXPECT_TRUE(fs::is_empty(Dir.Path()));

  // The same downloader works again afterwards.
  Downloader.SetProcessMessages(nullptr);
  Downloader.Download(Server.Url("/big"), Dir.File("big.json"));
  EXPECT_EQ(fs::file_size(Dir.File("big.json")), 25000u);
  EXPECT_EQ(Monitor.Summary, "Download Complete.");
}

// A server that sends more than anyone wants: the download stops at the limit, with or
// without a length announced, and leaves nothing behind.
TEST_F(FileDownloaderTest, BodyOverTheLimitFailsAndLeavesNothing) {
  Server.Route("/announced", Ok(MakeBody(5000)));
  Server.Route("/chunked", Ok(MakeBody(5000), 100));
  // The announced case can be refused from its Content-Length of 5000; the chunked one only by
  // counting bytes as they arrive.
  Downloader.SetMaxBytes(1000);
  const std::string target = Dir.File("orders.json");
  for (const char* path : {"/announced", "/chunked"}) {
    SCOPED_TRACE(path);
    test::WriteWholeFile(target, "old content");
    try {
      Downloader.Download(Server.Url(path), target);
      ADD_FAILURE() << "no error raised";
    } catch (const ELumbrixError& e) {
      EXPECT_STREQ(e.what(), "The download is larger than the limit of 1000 bytes.");
    }
    EXPECT_EQ(test::ReadWholeFile(target), "old content");
    EXPECT_EQ(FolderEntries(Dir.Path()), std::vector<std::string>{"orders.json"});
  }
  // A limit equal to the body size succeeds, so the limit admits exactly that many bytes.
  Downloader.SetMaxBytes(5000);
  fs::remove(target);
  Downloader.Download(Server.Url("/chunked"), target);
  EXPECT_EQ(fs::file_size(target), 5000u);
}

TEST_F(FileDownloaderTest, NewFileTakesThePermissionsOfTheUmask) {
  Server.Route("/a", Ok("x"));
  // Expected modes: 022 gives 0644, 077 gives 0600, 027 gives 0640.
  for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(027)}) {
    SCOPED_TRACE(mask);
    const mode_t old = ::umask(mask);
    fs::remove(Dir.File("a.json"));
    Downloader.Download(Server.Url("/a"), Dir.File("a.json"));
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(Dir.File("a.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  }
}

// The target comes from a session file, which may come from someone else: a file of the
// user's there is kept as a backup, a link is left alone; only an earlier download from the
// same address is simply replaced.
TEST_F(FileDownloaderTest, FileThatStoodAtTheTargetIsKept) {
  Server.Route("/a", Ok("download a"));
  Server.Route("/b", Ok("download b"));
  const std::string target = Dir.File("orders.json");
  // A file that did not come from this downloader is moved aside to target + ".bak".
  test::WriteWholeFile(target, "the user's");
  Downloader.Download(Server.Url("/a"), target);
  EXPECT_EQ(test::ReadWholeFile(target), "download a");
  EXPECT_EQ(Downloader.KeptFileName(), target + ".bak");
  EXPECT_EQ(test::ReadWholeFile(target + ".bak"), "the user's");

  // Downloading the same URL again replaces the file it wrote itself, so nothing is kept.
  Downloader.Download(Server.Url("/a"), target);  // its own earlier download
  EXPECT_EQ(Downloader.KeptFileName(), "");
  // The earlier download of /a came from another address, so it is kept too, as ".bak1", since
  // ".bak" is taken.
  Downloader.Download(Server.Url("/b"), target);  // another address's: kept, the user's too
  EXPECT_EQ(test::ReadWholeFile(target), "download b");
  EXPECT_EQ(test::ReadWholeFile(target + ".bak"), "the user's");
  EXPECT_EQ(test::ReadWholeFile(target + ".bak1"), "download a");

  test::WriteWholeFile(Dir.File("victim"), "precious");
  fs::create_symlink(Dir.File("victim"), Dir.File("link.json"));
  // A symbolic link at the target makes the download fail, and neither the link nor the file it
  // points to is changed.
  EXPECT_THROW(Downloader.Download(Server.Url("/a"), Dir.File("link.json")), ELumbrixError);
  EXPECT_TRUE(fs::is_symlink(Dir.File("link.json")));
  EXPECT_EQ(test::ReadWholeFile(Dir.File("victim")), "precious");
}

// A run ended from outside (a scheduler's time limit, a shutdown) takes its temporary file
// with it.
TEST_F(FileDownloaderTest, TerminatedProcessLeavesNoTemporaryFile) {
  // Twenty million bytes in 1000-byte pieces, with a 2 ms sleep in each callback, keep the child
  // downloading long enough to be killed mid-transfer.
  Server.Route("/endless", Ok(MakeBody(20 * 1000 * 1000), 1000));
  // The child inherits only the forking thread; the server thread keeps running in the parent and
  // serves the child's connection on the copied port.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit(3) skips test teardown in the child; an exit code instead of a signal would fail the
  // WIFSIGNALED check below.
  if (child == 0) {
    TFileDownloader downloader;
    downloader.SetProcessMessages([] { ::usleep(2000); });
    try {
      downloader.Download(Server.Url("/endless"), Dir.File("endless.json"));
    } catch (...) {
    }
    ::_exit(3);
  }
  // Waits up to 500 × 10 ms = 5 s for the temporary file to appear.
  for (int i = 0; i < 500 && fs::is_empty(Dir.Path()); ++i)
    ::usleep(10000);
  EXPECT_FALSE(fs::is_empty(Dir.Path()));  // the temporary file is there
  ::usleep(50000);
  ::kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child must die by SIGTERM itself, not exit normally, and still have removed its temporary
  // file.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(fs::is_empty(Dir.Path())) << FolderEntries(Dir.Path()).front();
}

// ---------------------------------------------------------------------------------------
// HTTPS with a certificate authority made for the test

class HttpsDownloadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Certs = new test::TempDir;
    const std::string d = Certs->Path().string();
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
    const std::string script =
        "cd '" + d + "' && openssl req -x509" + ec +
        "-keyout ca.key -out ca.pem -days 2 -subj '/CN=Lumbrix Test CA'"
        " -addext keyUsage=critical,keyCertSign,cRLSign"
        " && openssl req -new" +
        ec +
        "-keyout server.key -out server.csr -subj /CN=localhost"
        " && printf 'subjectAltName=DNS:localhost\\nbasicConstraints=CA:FALSE\\n"
        "extendedKeyUsage=serverAuth\\n' > ext.cnf"
        " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial"
        " -out server.pem -days 2 -extfile ext.cnf";
    // Output is discarded and the script is printed on failure; an ASSERT here only returns from
    // this function, so SetUp checks Context again.
    ASSERT_EQ(std::system(("(" + script + ") >/dev/null 2>&1").c_str()), 0) << script;
    // One server context is shared by every test in the suite, so a test that changes it must
    // restore it.
    Context = SSL_CTX_new(TLS_server_method());
    ASSERT_EQ(SSL_CTX_use_certificate_file(Context, (d + "/server.pem").c_str(), SSL_FILETYPE_PEM),
              1);
    ASSERT_EQ(SSL_CTX_use_PrivateKey_file(Context, (d + "/server.key").c_str(), SSL_FILETYPE_PEM),
              1);
  }
  static void TearDownTestSuite() {
    SSL_CTX_free(Context);
    delete Certs;
  }
  // Each test gets its own TLS server, folder and downloader, and all of them share the suite's
  // certificate.
  void SetUp() override {
    ASSERT_NE(Context, nullptr);
    Server = std::make_unique<TLoopbackServer>(Context);
    Server->Route("/data.json", Ok("[1,2,3]"));
    Downloader.SetMonitor(&Monitor);
  }
  void ExpectFailure(const std::string& url, const std::string& messagePart) {
    try {
      Downloader.Download(url, Dir.File("data.json"));
      ADD_FAILURE() << "no error raised";
    } catch (const ELumbrixError& e) {
      EXPECT_NE(std::string(e.what()).find(messagePart), std::string::npos) << e.what();
    }
    EXPECT_EQ(Monitor.Summary, "Download Failed.");
    // The folder starts empty in this fixture, so a failure must leave it empty.
    EXPECT_TRUE(fs::is_empty(Dir.Path()));
  }

  static inline test::TempDir* Certs = nullptr;
  static inline SSL_CTX* Context = nullptr;
  test::TempDir Dir;
  std::unique_ptr<TLoopbackServer> Server;
  TRecordingMonitor Monitor;
  TFileDownloader Downloader;
};

TEST_F(HttpsDownloadTest, TrustedCertificateDownloadsEvenWithTheSchemeInCapitals) {
  Downloader.SetCAFile((Certs->Path() / "ca.pem").string());
  std::string url = Server->Url("/data.json", "localhost");
  // Replaces the first five characters, "https", with "HTTPS".
  url.replace(0, 5, "HTTPS");
  Downloader.Download(url, Dir.File("data.json"));
  EXPECT_EQ(test::ReadWholeFile(Dir.File("data.json")), "[1,2,3]");
  EXPECT_EQ(Monitor.Summary, "Download Complete.");
}

TEST_F(HttpsDownloadTest, UntrustedCertificateIsRefused) {
  // The system's store does not know the test authority.
  ExpectFailure(Server->Url("/data.json", "localhost"), "certificate");
  EXPECT_TRUE(Server->Requests().empty());
}

TEST_F(HttpsDownloadTest, CertificateForAnotherHostIsRefused) {
  Downloader.SetCAFile((Certs->Path() / "ca.pem").string());
  ExpectFailure(Server->Url("/data.json", "127.0.0.1"), "127.0.0.1");
  EXPECT_TRUE(Server->Requests().empty());
}

// Once on HTTPS, a redirect to plain HTTP, where anyone on the way could change the file, is
// not followed.
TEST_F(HttpsDownloadTest, RedirectFromHttpsToHttpIsRefused) {
  TLoopbackServer plain;
  plain.Route("/data.json", Ok("changed on the way"));
  Server->Route("/moved", Redirect(plain.Url("/data.json")));
  Downloader.SetCAFile((Certs->Path() / "ca.pem").string());
  ExpectFailure(Server->Url("/moved", "localhost"), "http");
  EXPECT_TRUE(plain.Requests().empty());
}

// The outcome that matters, whatever the TLS library's own defaults would allow.
TEST_F(HttpsDownloadTest, ServerOfferingOnlyOldTlsIsRefused) {
  // The server allows only TLS 1.0 and 1.1 at security level 0; the empty message part accepts any
  // error text.
  SSL_CTX_set_max_proto_version(Context, TLS1_1_VERSION);
  SSL_CTX_set_min_proto_version(Context, TLS1_VERSION);
  SSL_CTX_set_cipher_list(Context, "DEFAULT:@SECLEVEL=0");
  Downloader.SetCAFile((Certs->Path() / "ca.pem").string());
  ExpectFailure(Server->Url("/data.json", "localhost"), "");
  // A maximum of 0 allows the newest versions again, so later tests in the suite use the usual
  // handshake.
  SSL_CTX_set_max_proto_version(Context, 0);
  SSL_CTX_set_cipher_list(Context, "DEFAULT");
  EXPECT_TRUE(Server->Requests().empty());
}

}  // namespace
}  // namespace lumbrix

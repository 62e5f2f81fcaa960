#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace lumbrix::test {

// An HTTP/1.1 server on 127.0.0.1 (an ephemeral port): one connection at a time, one request
// per connection, bodies with a known length, optionally sent slowly in pieces. A path without
// a route answers 404.
class THttpTestServer {
 public:
  struct TRoute {
    std::string StatusLine = "HTTP/1.1 200 OK";
    std::string Body;
    std::size_t PieceSize = 0;  // > 0: sent in pieces of this size...
    int PieceDelayMs = 0;       // ...with this pause between them
  };

  THttpTestServer();
  ~THttpTestServer();
  THttpTestServer(const THttpTestServer&) = delete;
  THttpTestServer& operator=(const THttpTestServer&) = delete;

  void Route(const std::string& path, TRoute route);
  std::string Url(const std::string& path) const;
  int Requests() const { return FRequests; }

 private:
  void Serve();
  void Answer(int client);

  int FListener = -1;
  int FPort = 0;
  std::thread FThread;
  std::atomic<bool> FStop = false;
  std::atomic<int> FRequests = 0;
  std::mutex FMutex;
  std::map<std::string, TRoute> FRoutes;
};

}  // namespace lumbrix::test

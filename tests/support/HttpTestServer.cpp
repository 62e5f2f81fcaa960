/*
 * Serves HTTP/1.1 answers on a loopback port chosen by the system. A background thread accepts one
 * connection at a time, reads the request head, looks the path up in the routes and sends the
 * route's status line and body. The body can be sent in delayed pieces. Routes are shared between
 * the test's thread and the server thread under FMutex. FStop and FRequests are atomics read
 * across the two threads. The destructor stops and joins the thread before closing the listening
 * socket.
 */
#include "support/HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace lumbrix::test {

namespace {

bool SendAll(int client, const std::string& data) {
  for (std::size_t sent = 0; sent < data.size();) {
    // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE; the error or a zero result
    // ends the send as false.
    const ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0)
      return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

THttpTestServer::THttpTestServer() {
  // SIGPIPE is also ignored for the whole process.
  std::signal(SIGPIPE, SIG_IGN);
  FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Port 0 in the zeroed address lets the system pick a free port; getsockname reads the chosen
  // port back into address.
  if (FListener < 0 || ::bind(FListener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(FListener, 8) != 0 ||
      ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  FPort = ntohs(address.sin_port);
  // The thread starts only after FPort and FListener are set, since Serve uses them.
  FThread = std::thread([this] { Serve(); });
}

THttpTestServer::~THttpTestServer() {
  FStop = true;
  // Serve notices FStop within one 50 ms poll, and a piece loop notices it before its next piece.
  // The join comes before the close so the thread never polls a closed descriptor.
  FThread.join();
  ::close(FListener);
}

void THttpTestServer::Route(const std::string& path, TRoute route) {
  std::lock_guard lock(FMutex);
  // A second Route for the same path replaces the first; this can happen while the server is
  // running.
  FRoutes[path] = std::move(route);
}

std::string THttpTestServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(FPort) + path;
}

void THttpTestServer::Serve() {
  while (!FStop) {
    pollfd wait{FListener, POLLIN, 0};
    // The timeout lets the loop see FStop even when no client connects.
    if (::poll(&wait, 1, 50) <= 0)
      continue;
    const int client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
      continue;
    // The next accept waits until this answer is done, so clients are served strictly one after
    // another.
    Answer(client);
    ::close(client);
  }
}

void THttpTestServer::Answer(int client) {
  std::string request;
  char buffer[4096];
  // Only the head up to the blank line is read and any body is ignored. A client that closes first
  // gets no answer and is not counted.
  while (request.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0)
      return;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  ++FRequests;
  // From the request line "GET /a?x=1 HTTP/1.1" this takes "/a?x=1", then the query is cut off,
  // leaving "/a".
  const std::size_t start = request.find(' ') + 1;
  std::string path = request.substr(start, request.find(' ', start) - start);
  path = path.substr(0, path.find('?'));
  TRoute route;
  {
    // The route is copied under the lock, so the slow sending below holds no lock and Route stays
    // usable meanwhile.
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
  // A PieceSize of 0 sends the whole body at once. A 10-byte body with PieceSize 4 goes out as 4,
  // 4 and 2 bytes. An empty body sends nothing after the head.
  const std::size_t piece = route.PieceSize ? route.PieceSize : route.Body.size();
  for (std::size_t at = 0; at < route.Body.size() && !FStop; at += piece) {
    if (!SendAll(client, route.Body.substr(at, piece)))
      return;  // the client went away
    if (route.PieceDelayMs)
      std::this_thread::sleep_for(std::chrono::milliseconds(route.PieceDelayMs));
  }
}

}  // namespace lumbrix::test

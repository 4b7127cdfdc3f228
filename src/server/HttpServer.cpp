/*
 * Answers small GET and HEAD requests from one thread that polls non-blocking sockets. start()
 * binds the listener and launches Loop(), which accepts peers, takes each connection from reading
 * through writing to draining, and closes it once it is done or past its deadline. OnReadable()
 * gathers the request head, Dispatch() turns it into a reply and OnWritable() sends it. The
 * connection table and the per-address counts are locals of the loop, so they need no lock; stop()
 * sets a flag, wakes the loop through an eventfd and joins it.
 */
#include "server/HttpServer.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <vector>

namespace tessera {

namespace {

// Deadlines use the steady clock, so setting the system time neither expires nor prolongs a
// connection.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A refused peer has sent part of its request, at most: after the answer the server reads and
// discards for this long so that closing does not reset the connection under the answer.
constexpr double kLingerSeconds = 1.0;
// Bounds the discarding in bytes as well as time, so a peer that keeps sending is cut off early.
constexpr std::size_t kLingerBytes = 64 * 1024;

// The key of the per-address count. The port is left out, so all connections from one host share a
// count; a family other than IPv4 or IPv6 gives an empty string.
std::string AddressOf(const sockaddr_storage& a) {
  char text[INET6_ADDRSTRLEN] = {};
  if (a.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
  } else if (a.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, text, sizeof text);
  }
  return text;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
  }
}

// Content-Length states the body's size even when the body is left out, so HEAD reports the length
// that GET would send.
std::string Serialize(const HttpReply& reply, bool withBody) {
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
  out += "Content-Type: " + reply.contentType + "\r\n";
  out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  // HTTP requires a 405 to name the methods that are allowed.
  if (reply.status == 405) out += "Allow: GET, HEAD\r\n";
  out += "Cache-Control: no-cache\r\nConnection: close\r\n\r\n";
  if (withBody) out += reply.body;
  return out;
}

HttpReply Status(int status) { return HttpReply{status, "text/plain", std::string(Reason(status)) + "\n"}; }

// The size test comes first because std::equal reads as many characters of b as a has. The casts
// matter because tolower is undefined for negative char values.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The end of the request head ("\r\n\r\n", or bare newlines), or npos.
std::size_t HeadEnd(const std::string& in) {
  // Returns the index just past the blank line: for "GET / HTTP/1.1\r\n\r\n" the match is at 14
  // and the result is 18.
  std::size_t crlf = in.find("\r\n\r\n");
  if (crlf != std::string::npos) return crlf + 4;
  std::size_t lf = in.find("\n\n");
  return lf == std::string::npos ? std::string::npos : lf + 2;
}

}  // namespace

// One peer's state, owned by the loop's map. The phase only moves forward, and each change of
// phase sets a new deadline. Handlers set `done` instead of erasing, so closing and the address
// count stay in the loop's sweep.
struct HttpServer::Connection {
  enum class Phase { Reading, Writing, Draining };
  int fd = -1;
  std::string address;
  Phase phase = Phase::Reading;
  double deadline = 0.0;
  std::string in;
  std::string out;
  // Bytes of `out` already sent; a partial send resumes from here.
  std::size_t written = 0;
  std::size_t drained = 0;
  bool done = false;
};

HttpServer::HttpServer() : HttpServer(Limits{}) {}

HttpServer::HttpServer(Limits limits) : limits_(limits) {}

HttpServer::~HttpServer() { stop(); }

// The loop thread looks routes up without a lock, which is why the table must not change while it
// runs. Registering a path again replaces its handler.
void HttpServer::route(std::string path, Handler handler) { routes_[std::move(path)] = std::move(handler); }

bool HttpServer::start(const std::string& address, int port, std::string& error) {
  // A call while already running succeeds and keeps the current address and port.
  if (running_) return true;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(address.empty() ? nullptr : address.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
    error = "cannot listen for HTTP on " + address + ":" + service + ": unknown address";
    return false;
  }
  // The first resolved address that both binds and listens wins; the others are not opened.
  for (addrinfo* a = found; a != nullptr && listenFd_ < 0; a = a->ai_next) {
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // Address reuse keeps quick restarts working; no port sharing, so a second server on the
    // same port fails here instead of stealing half the requests.
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, SOMAXCONN) == 0) {
      listenFd_ = fd;
    } else {
      close(fd);
    }
  }
  freeaddrinfo(found);
  if (listenFd_ < 0) {
    error = "cannot listen for HTTP on " + address + ":" + service;
    return false;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  // Reads the port back from the socket, since a requested port of 0 is replaced by the one the
  // system picked.
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &length);
  port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                            : reinterpret_cast<sockaddr_in&>(bound).sin_port);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) {
    close(listenFd_);
    listenFd_ = -1;
    error = "cannot start the HTTP server: no event descriptor";
    return false;
  }
  // Cleared before the thread exists, or a restart after stop() would see the old flag and leave
  // the loop at once.
  stopping_ = false;
  running_ = true;
  thread_ = std::thread([this] { Loop(); });
  return true;
}

// Does nothing without a running thread, so repeated calls and the destructor are fine. A handler
// must not call it, since the loop thread cannot join itself.
void HttpServer::stop() {
  if (!thread_.joinable()) return;
  // Set before the wake-up, so the woken loop finds the flag when it tests its condition.
  stopping_ = true;
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
  // The descriptors are closed only after the join, because the loop polls them until it returns.
  thread_.join();
  close(wakeFd_);
  close(listenFd_);
  wakeFd_ = listenFd_ = -1;
  port_ = 0;
  running_ = false;
}

void HttpServer::Loop() {
  std::map<int, Connection> connections;
  std::map<std::string, int> perAddress;
  std::vector<pollfd> fds;
  while (!stopping_) {
    // Rebuilt on each pass: slot 0 is the listener, slot 1 the eventfd, and connections start at
    // slot 2. poll() ignores an entry whose descriptor is -1.
    fds.clear();
    double now = Now();
    // Out of descriptors: the listening socket stays readable, so leave it alone for a moment
    // instead of spinning on it.
    fds.push_back({now < acceptPausedUntil_ ? -1 : listenFd_, POLLIN, 0});
    fds.push_back({wakeFd_, POLLIN, 0});
    double next = now + 1.0;
    for (auto& [fd, c] : connections) {
      fds.push_back({fd, static_cast<short>(c.phase == Connection::Phase::Writing ? POLLOUT : POLLIN), 0});
      next = std::min(next, c.deadline);
    }
    // The extra millisecond makes up for truncation, so poll() does not wake just short of the
    // deadline and spin: 0.2504 s left waits 251 ms. A deadline already past waits 0 or 1 ms.
    int waitMs = std::max(0, static_cast<int>((next - now) * 1000.0) + 1);
    if (poll(fds.data(), fds.size(), waitMs) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) AcceptAll(connections, perAddress);
    for (std::size_t i = 2; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      auto it = connections.find(fds[i].fd);
      if (it == connections.end()) continue;
      Connection& c = it->second;
      // A plain hangup is not treated as an error here; recv or send in the phase's handler finds
      // out.
      if (fds[i].revents & (POLLERR | POLLNVAL)) c.done = true;
      else if (c.phase == Connection::Phase::Writing) OnWritable(c);
      else OnReadable(c);
    }
    now = Now();
    for (auto it = connections.begin(); it != connections.end();) {
      Connection& c = it->second;
      if (!c.done && now >= c.deadline) {
        // A peer that overstays while draining is not counted as slow, as its answer has already
        // been handed to the socket.
        if (c.phase != Connection::Phase::Draining) timedOut_.fetch_add(1);
        c.done = true;
      }
      if (c.done) {
        close(c.fd);
        // Dropping the entry at zero keeps the map from growing with every address ever seen.
        if (--perAddress[c.address] <= 0) perAddress.erase(c.address);
        it = connections.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& [fd, c] : connections) close(fd);
}

void HttpServer::AcceptAll(std::map<int, Connection>& connections, std::map<std::string, int>& perAddress) {
  for (;;) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) acceptPausedUntil_ = Now() + 0.1;
      return;  // EAGAIN: no more waiting; anything else: try at the next wake
    }
    std::string address = AddressOf(peer);
    auto held = perAddress.find(address);
    // With the default of 16 per address, the 17th simultaneous connection from one host is
    // refused.
    if (static_cast<int>(connections.size()) >= limits_.maxConnections ||
        (held != perAddress.end() && held->second >= limits_.maxConnectionsPerAddress)) {
      // Counted before the answer goes out, so whoever reads the refusal also sees it counted.
      refused_.fetch_add(1);
      static const std::string busy = Serialize(Status(503), true);
      // A single non-blocking attempt whose result is ignored, so a refused peer cannot delay the
      // loop.
      [[maybe_unused]] ssize_t n = send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      close(fd);
      continue;
    }
    ++perAddress[address];
    Connection& c = connections[fd];
    c.fd = fd;
    c.address = std::move(address);
    // Set once at accept and not extended by later reads, so trickling bytes does not buy more
    // time.
    c.deadline = Now() + limits_.requestTimeout;
  }
}

// Reads at most 4096 bytes per call; poll() reports the socket again while more is waiting, so one
// busy peer does not starve the others.
void HttpServer::OnReadable(Connection& c) {
  char buffer[4096];
  ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    c.done = true;
    return;
  }
  if (n < 0) return;
  if (c.phase == Connection::Phase::Draining) {
    c.drained += static_cast<std::size_t>(n);
    if (c.drained > kLingerBytes) c.done = true;
    return;
  }
  c.in.append(buffer, static_cast<std::size_t>(n));
  // Searches the whole buffer rather than the new bytes, because the blank line may be split
  // across two reads.
  std::size_t end = HeadEnd(c.in);
  if (end == std::string::npos && c.in.size() <= limits_.maxRequestBytes) return;
  // Covers both a head that has outgrown the limit without ending and one that ends beyond it.
  // With a limit of 8192, a head of exactly 8192 bytes is still answered.
  if (end == std::string::npos || end > limits_.maxRequestBytes) {
    c.out = Serialize(Status(431), true);
  } else {
    c.in.resize(end);
    Answer(c);
  }
  c.in = std::string();
  c.phase = Connection::Phase::Writing;
  c.deadline = Now() + limits_.writeTimeout;
  // Tries to send at once, which often saves a round through poll().
  OnWritable(c);
}

void HttpServer::Answer(Connection& c) {
  const bool head = c.in.rfind("HEAD ", 0) == 0;
  c.out = Serialize(Dispatch(c.in), !head);
}

HttpReply HttpServer::Dispatch(const std::string& head) const {
  std::string_view text(head);
  std::size_t lineEnd = text.find('\n');
  std::string_view requestLine = Trim(text.substr(0, lineEnd));
  std::size_t s1 = requestLine.find(' ');
  std::size_t s2 = s1 == std::string_view::npos ? s1 : requestLine.find(' ', s1 + 1);
  // For "GET /x HTTP/1.1" the spaces are at 3 and 6, leaving "HTTP/1.1" to match. A missing second
  // space is caught first, before s2 + 1 is used.
  if (s2 == std::string_view::npos || requestLine.substr(s2 + 1).rfind("HTTP/1.", 0) != 0) return Status(400);
  std::string_view method = requestLine.substr(0, s1);
  std::string_view target = requestLine.substr(s1 + 1, s2 - s1 - 1);
  // Requests here carry no body: one that announces a body is refused rather than read.
  for (std::size_t pos = lineEnd; pos != std::string_view::npos && pos + 1 < text.size();) {
    std::size_t next = text.find('\n', pos + 1);
    std::string_view line = text.substr(pos + 1, next == std::string_view::npos ? next : next - pos - 1);
    pos = next;
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view name = Trim(line.substr(0, colon));
    std::string_view value = Trim(line.substr(colon + 1));
    if (EqualsIgnoringCase(name, "Transfer-Encoding") || (EqualsIgnoringCase(name, "Content-Length") && value != "0")) {
      return Status(413);
    }
  }
  if (method != "GET" && method != "HEAD") return Status(405);
  // The query string is ignored: "/metrics?a=1" looks up "/metrics". Without a '?' the whole
  // target is used.
  std::string_view path = target.substr(0, target.find('?'));
  auto route = routes_.find(path);
  if (route == routes_.end()) return Status(404);
  // An exception escaping the loop thread would end the process, so a std::exception from a
  // handler becomes a 503.
  try {
    return route->second();
  } catch (const std::exception&) {
    return Status(503);
  }
}

void HttpServer::OnWritable(Connection& c) {
  while (c.written < c.out.size()) {
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that could kill
    // the process.
    ssize_t n = send(c.fd, c.out.data() + c.written, c.out.size() - c.written, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      // A full socket buffer is no failure: the phase stays Writing, and the loop calls again when
      // the socket can take more.
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) c.done = true;
      return;
    }
    c.written += static_cast<std::size_t>(n);
  }
  // All sent: half-close and read what the peer still sends until it closes too.
  shutdown(c.fd, SHUT_WR);
  c.out = std::string();
  c.phase = Connection::Phase::Draining;
  c.deadline = Now() + kLingerSeconds;
}

}  // namespace tessera

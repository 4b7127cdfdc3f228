/*
 * Drives a real HttpServer over loopback sockets and judges it by the bytes that come back. Start
 * builds a server with the given limits on a port the system picks, and port_ carries that number
 * to the socket helpers. Exchange covers one request and its answer, while the tests about load
 * and timing call Connect, SendAll and ReadAll themselves to hold connections open or send a
 * request in pieces. Reading relies on the server closing after its answer, so a connection left
 * open costs the reader its receive timeout.
 */
#include "server/HttpServer.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

using namespace tessera;

namespace {

// A blocking loopback socket from `from` (any 127.x.y.z is ours on Linux), so one test can play
// many client addresses.
int Connect(int port, const char* from = "127.0.0.1", double receiveTimeout = 5.0) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from, &local.sin_addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    close(fd);
    return -1;
  }
  // Splits seconds into whole seconds and microseconds: 1.5 becomes 1 and 500000. The limit
  // applies to one recv at a time, not to the whole answer.
  timeval tv{static_cast<time_t>(receiveTimeout), static_cast<suseconds_t>((receiveTimeout - static_cast<time_t>(receiveTimeout)) * 1e6)};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that would
// end the test program. An error just stops the sending, since a server may refuse before it has
// read everything and the tests judge the answer.
void SendAll(int fd, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

// Everything until the server closes (or the receive timeout passes).
std::string ReadAll(int fd) {
  std::string out;
  char buffer[4096];
  for (;;) {
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    // Zero is an orderly close, a negative result a timeout or a reset; both hand back what has
    // arrived so far, possibly nothing.
    if (n <= 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string Exchange(int port, const std::string& request) {
  int fd = Connect(port);
  if (fd < 0) return "no connection";
  SendAll(fd, request);
  std::string answer = ReadAll(fd);
  close(fd);
  return answer;
}

class HttpServerTest : public ::testing::Test {
 protected:
  void Start(HttpServer::Limits limits = {}) {
    server_ = std::make_unique<HttpServer>(limits);
    server_->route("/servers.json", [] { return HttpReply{200, "application/json", R"({"server":[]})"}; });
    server_->route("/broken", []() -> HttpReply { throw std::runtime_error("no"); });
    std::string error;
    // Port 0 lets the system choose a free port, so the real number has to be read after the
    // start.
    ASSERT_TRUE(server_->start("127.0.0.1", 0, error)) << error;
    port_ = server_->port();
  }
  std::unique_ptr<HttpServer> server_;
  int port_ = 0;
};

TEST_F(HttpServerTest, AnswersEachKindOfRequestAndCloses) {
  Start();
  struct Case {
    const char* name;
    std::string request;
    const char* statusLine;
    bool body;
  } cases[] = {
      {"get", "GET /servers.json HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK", true},
      {"query ignored", "GET /servers.json?x=1 HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK", true},
      {"bare newlines", "GET /servers.json HTTP/1.1\nHost: x\n\n", "HTTP/1.1 200 OK", true},
      {"head", "HEAD /servers.json HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK", false},
      {"unknown path", "GET /../etc/passwd HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found", true},
      {"post", "POST /servers.json HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 405 Method Not Allowed", true},
      {"body", "GET /servers.json HTTP/1.1\r\ncontent-length: 5\r\n\r\nhello", "HTTP/1.1 413 Payload Too Large", true},
      {"chunked", "GET /servers.json HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 413 Payload Too Large", true},
      {"not http", "hello there\r\n\r\n", "HTTP/1.1 400 Bad Request", true},
      {"huge head", "GET /servers.json HTTP/1.1\r\nX: " + std::string(20000, 'a') + "\r\n\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large", true},
      {"handler throws", "GET /broken HTTP/1.1\r\n\r\n", "HTTP/1.1 503 Service Unavailable", true},
  };
  for (const auto& c : cases) {
    std::string answer = Exchange(port_, c.request);
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), c.statusLine) << c.name;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << c.name;
    const bool hasBody = answer.size() > answer.find("\r\n\r\n") + 4;
    EXPECT_EQ(hasBody, c.body) << c.name;
  }
  // The loop checks that a body exists; this checks that it is the handler's.
  EXPECT_NE(Exchange(port_, cases[0].request).find(R"({"server":[]})"), std::string::npos);
}

TEST_F(HttpServerTest, SlowClientsFromManyAddressesDoNotDelayANormalRequest) {
  Start();
  // 64 clients, each from its own address, that sent half a request head and wait.
  std::vector<int> slow;
  for (int i = 1; i <= 64; ++i) {
    // Separate addresses keep the per-address limit out of this test.
    std::string from = "127.0.1." + std::to_string(i);
    int fd = Connect(port_, from.c_str());
    ASSERT_GE(fd, 0) << from;
    // The blank line is missing, so the head never ends and the server has to keep waiting.
    SendAll(fd, "GET /servers.json HTTP/1.1\r\nHost: x\r\n");
    slow.push_back(fd);
  }
  // If the slow clients held up the server, the read would give up after a second with nothing and
  // the checks below would fail.
  int fd = Connect(port_, "127.0.0.1", /*receiveTimeout=*/1.0);
  ASSERT_GE(fd, 0);
  auto begin = std::chrono::steady_clock::now();
  SendAll(fd, "GET /servers.json HTTP/1.1\r\n\r\n");
  std::string answer = ReadAll(fd);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  close(fd);
  EXPECT_EQ(answer.substr(0, 15), "HTTP/1.1 200 OK");
  EXPECT_LT(seconds, 1.0);
  for (int s : slow) close(s);
}

TEST_F(HttpServerTest, OneAddressHoldsAtMostItsShareAndTheRestIsRefusedAtOnce) {
  HttpServer::Limits limits;
  limits.maxConnectionsPerAddress = 4;
  Start(limits);
  std::vector<int> held;
  for (int i = 0; i < 4; ++i) held.push_back(Connect(port_, "127.0.0.2"));
  // Accepting is asynchronous: the next one from that address is refused once the four are in.
  std::string refused;
  // An attempt that is let in gets no 503 and is closed before the next try. A refused one gets
  // its 503 without having sent a request.
  for (int attempt = 0; attempt < 50 && refused.empty(); ++attempt) {
    int fd = Connect(port_, "127.0.0.2", 2.0);
    std::string answer = ReadAll(fd);
    close(fd);
    if (answer.rfind("HTTP/1.1 503", 0) == 0) refused = answer;
  }
  EXPECT_EQ(refused.substr(0, 12), "HTTP/1.1 503");
  EXPECT_GE(server_->refused(), 1u);
  // Another address is still served.
  EXPECT_EQ(Exchange(port_, "GET /servers.json HTTP/1.1\r\n\r\n").substr(0, 15), "HTTP/1.1 200 OK");
  for (int fd : held) close(fd);
}

TEST_F(HttpServerTest, AClientTricklingItsRequestIsCutOffAtTheRequestDeadline) {
  HttpServer::Limits limits;
  limits.requestTimeout = 0.5;
  Start(limits);
  int fd = Connect(port_, "127.0.0.3", 0.2);
  const std::string request = "GET /servers.json HTTP/1.1\r\nHost: x\r\n\r\n";
  auto begin = std::chrono::steady_clock::now();
  bool closed = false;
  // 39 bytes at 0.2 s apiece would take about 7.8 s, far past the 0.5 s deadline. The gaps stay
  // below 0.5 s, so a limit on silence alone would not end this; the whole request has to be
  // timed.
  for (std::size_t i = 0; i < request.size() && !closed; ++i) {
    SendAll(fd, request.substr(i, 1));
    char byte;
    ssize_t n = recv(fd, &byte, 1, 0);  // waits 0.2 s: the trickle's pace
    // EAGAIN is just the receive timeout with the connection still open; an orderly close or
    // another error, such as a reset, counts as cut off.
    closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  close(fd);
  EXPECT_TRUE(closed) << "the trickle got its whole request through in " << seconds << " s";
  EXPECT_GE(server_->timedOut(), 1u);
}

}  // namespace

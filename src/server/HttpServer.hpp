#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace tessera {

// What a route answers.
struct HttpReply {
  int status = 200;
  std::string contentType = "text/plain";
  std::string body;
};

// A small HTTP/1.1 server for a few GET endpoints that no client can hold up. One thread polls
// every socket without blocking, so a connection that sends its request slowly, or never, costs a
// file descriptor and a few bytes, never a worker: each must deliver its whole request head within
// `requestTimeout` and read its answer within `writeTimeout`, and one address may hold only
// `maxConnectionsPerAddress` connections at a time. Every answer closes the connection.
class HttpServer {
 public:
  struct Limits {
    int maxConnections = 512;
    int maxConnectionsPerAddress = 16;
    double requestTimeout = 5.0;  // seconds from accept to the end of the request head
    double writeTimeout = 5.0;    // seconds to take the answer
    std::size_t maxRequestBytes = 8192;
  };
  // Runs on the server's own thread: it must be quick and share nothing unguarded.
  using Handler = std::function<HttpReply()>;

  HttpServer();
  explicit HttpServer(Limits limits);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Routes are fixed before start().
  void route(std::string path, Handler handler);
  // Binds (port 0 picks a free one) and starts the thread. False with `error` set when the
  // address cannot be bound.
  bool start(const std::string& address, int port, std::string& error);
  void stop();
  bool running() const { return running_.load(); }
  int port() const { return port_; }
  const Limits& limits() const { return limits_; }

  // Connections refused at the door since start (over a limit), and dropped for being slow.
  std::uint64_t refused() const { return refused_.load(); }
  std::uint64_t timedOut() const { return timedOut_.load(); }

 private:
  struct Connection;
  void Loop();
  void AcceptAll(std::map<int, Connection>& connections, std::map<std::string, int>& perAddress);
  void OnReadable(Connection& c);
  void OnWritable(Connection& c);
  void Answer(Connection& c);
  HttpReply Dispatch(const std::string& head) const;

  Limits limits_;
  std::map<std::string, Handler, std::less<>> routes_;
  int listenFd_ = -1;
  int wakeFd_ = -1;  // an eventfd: stop() wakes the loop through it
  int port_ = 0;
  double acceptPausedUntil_ = 0.0;  // the loop's own
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<std::uint64_t> refused_{0};
  std::atomic<std::uint64_t> timedOut_{0};
};

}  // namespace tessera

#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/HttpServer.hpp"
#include "server/ServerSettings.hpp"
#include "server/store/ServerDirectory.hpp"

namespace tessera {

// Serves GET /servers.json: {"server": [{"name", "ip", "port", "restriction", "population"}]},
// every value a JSON string: this server from its settings at first, then every live server of
// its database as the tick hands them over (setServers). Runs the HTTP server on its own thread;
// it reads only the document, under a lock, so it shares nothing else with the tick. Slow or
// idle HTTP clients cannot hold the list up: see HttpServer.
class ServerListService {
 public:
  static constexpr const char* kPath = "/servers.json";

  explicit ServerListService(const ServerSettings& settings);
  ~ServerListService();
  ServerListService(const ServerListService&) = delete;
  ServerListService& operator=(const ServerListService&) = delete;

  static std::string Document(const ServerSettings& settings);
  // A server hidden from every list (restriction below 0) is left out.
  static std::string Document(const std::vector<ListedServer>& servers);
  void setServers(const std::vector<ListedServer>& servers);

  // Binds the HTTP port (0 picks a free one) and starts serving. False with `error` set when the
  // port cannot be bound.
  bool start(std::string& error);
  void stop();
  bool running() const;
  int port() const { return port_; }
  // Another GET endpoint on the same port; before start(). The handler runs on the HTTP thread.
  void route(std::string path, HttpServer::Handler handler) { http_.route(std::move(path), std::move(handler)); }
  const HttpServer& http() const { return http_; }

 private:
  std::string bindAddress_;
  int requestedPort_;
  mutable std::mutex documentMutex_;
  std::string document_;
  HttpServer http_;
  int port_ = 0;
};

}  // namespace tessera

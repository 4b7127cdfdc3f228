#include "server/ServerListService.hpp"

#include <httplib.h>

#include <sys/socket.h>

#include <chrono>

#include <nlohmann/json.hpp>

namespace tessera {

ServerListService::ServerListService(const ServerSettings& settings)
    : bindAddress_(settings.bindAddress), requestedPort_(settings.httpPort), document_(Document(settings)) {}

ServerListService::~ServerListService() { stop(); }

std::string ServerListService::Document(const ServerSettings& s) {
  nlohmann::json entry = {
      {"name", s.serverName},
      {"ip", s.advertisedAddress},
      {"port", std::to_string(s.listedPort())},
      {"restriction", std::to_string(s.restriction)},
  };
  // A server hidden from every list (restriction below 0) still answers, with an empty list.
  nlohmann::json list = nlohmann::json::array();
  if (s.restriction >= 0) list.push_back(entry);
  return nlohmann::json{{"server", list}}.dump();
}

std::string ServerListService::Document(const std::vector<ListedServer>& servers) {
  nlohmann::json list = nlohmann::json::array();
  for (const ListedServer& s : servers) {
    if (s.restriction < 0) continue;
    list.push_back({
        {"name", s.name},
        {"ip", s.address},
        {"port", std::to_string(s.port)},
        {"restriction", std::to_string(s.restriction)},
        {"population", std::to_string(s.population)},
    });
  }
  return nlohmann::json{{"server", list}}.dump();
}

void ServerListService::setServers(const std::vector<ListedServer>& servers) {
  std::string document = Document(servers);
  std::lock_guard lock(documentMutex_);
  document_ = std::move(document);
}

bool ServerListService::start(std::string& error) {
  if (http_) return true;
  http_ = std::make_unique<httplib::Server>();
  // Nobody may hold a worker: requests are tiny, bodies are refused.
  http_->set_read_timeout(5, 0);
  http_->set_write_timeout(5, 0);
  http_->set_keep_alive_max_count(10);
  http_->set_payload_max_length(1024);
  // The library's default also sets SO_REUSEPORT, which would let a second process share the
  // port (and its requests) silently; address reuse alone keeps quick restarts working.
  http_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  http_->Get(kPath, [this](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-cache");
    std::string document;
    {
      std::lock_guard lock(documentMutex_);
      document = document_;
    }
    res.set_content(document, "application/json");
  });
  int bound = requestedPort_ == 0 ? http_->bind_to_any_port(bindAddress_.c_str())
                                  : (http_->bind_to_port(bindAddress_.c_str(), requestedPort_) ? requestedPort_ : -1);
  if (bound <= 0) {
    error = "cannot listen for HTTP on " + bindAddress_ + ":" + std::to_string(requestedPort_);
    http_.reset();
    return false;
  }
  port_ = bound;
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  // stop() only reaches a server that is already listening; wait for that so an early stop
  // cannot leave the thread serving forever.
  for (int i = 0; i < 500 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!http_->is_running()) {
    error = "the HTTP server did not start on " + bindAddress_ + ":" + std::to_string(port_);
    stop();
    return false;
  }
  return true;
}

bool ServerListService::running() const { return http_ && http_->is_running(); }

void ServerListService::stop() {
  if (!http_) return;
  http_->stop();
  if (thread_.joinable()) thread_.join();
  http_.reset();
  port_ = 0;
}

}  // namespace tessera

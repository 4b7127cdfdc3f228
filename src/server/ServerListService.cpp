/*
 * Builds the server list as JSON text ahead of time and answers HTTP requests with that text. The
 * constructor fills it from this server's own settings; each setServers call then replaces it
 * whole, so a request sees one list or the next and no mix of both. The route is registered before
 * the HTTP server starts.
 */
#include "server/ServerListService.hpp"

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
  // Built before the lock is taken, so a request on the HTTP thread waits for the move alone and
  // not for the JSON work.
  std::string document = Document(servers);
  std::lock_guard lock(documentMutex_);
  document_ = std::move(document);
}

bool ServerListService::start(std::string& error) {
  if (http_.running()) return true;
  http_.route(kPath, [this] {
    std::lock_guard lock(documentMutex_);
    return HttpReply{200, "application/json", document_};
  });
  if (!http_.start(bindAddress_, requestedPort_, error)) return false;
  // With a requested port of 0 the real number exists only once the bind has succeeded, so it is
  // read back here.
  port_ = http_.port();
  return true;
}

bool ServerListService::running() const { return http_.running(); }

void ServerListService::stop() {
  http_.stop();
  port_ = 0;
}

}  // namespace tessera

#pragma once

#include <cstdint>
#include <vector>

#include "server/ServerSettings.hpp"
#include "server/store/ServerDirectory.hpp"

namespace tessera {

class ServerListService;
class SignInService;
class Store;

// This server among the others of its database: its entry in the directory (address, port and
// population), the renewal of the leases on the accounts it serves, and the server list of
// every live server of the database for the list service. On a database of its own (SQLite) it
// lists just itself, as before.
class ServerPresence {
 public:
  ServerPresence(const ServerSettings& settings, Store& store, SignInService& signIn);

  // Takes back the leases of this server's earlier run (that process is gone) and announces it.
  void start(std::int64_t now, std::uint16_t listedPort, ServerListService* list);
  // Renews, reports the population and refreshes the list. Returns the accounts whose lease
  // another server has taken meanwhile (this server stalled past it): their players must go.
  std::vector<std::int64_t> beat(std::int64_t now, int population);
  // Leaves the directory and frees every lease; the database is left as if this server never ran.
  void stop();

  // Wall-clock seconds between beats: a third of the lease, so two beats can fail in a row.
  double beatSeconds() const { return settings_.leaseSeconds / 3.0; }
  std::vector<ListedServer> listed(std::int64_t now);

 private:
  ListedServer self(std::int64_t now, int population) const;

  const ServerSettings& settings_;
  Store& store_;
  SignInService& signIn_;
  ServerListService* list_ = nullptr;
  std::uint16_t port_ = 0;
  std::int64_t started_ = 0;
  bool running_ = false;
};

}  // namespace tessera

/*
 * Keeps this server's directory entry current and ties it to the account leases. start has to come
 * first, because it sets the port and start time that self puts into each announcement. Until then
 * beat returns an empty list, and after stop it does so again.
 */
#include "server/ServerPresence.hpp"

#include <cmath>

#include "server/ServerListService.hpp"
#include "server/SignInService.hpp"
#include "server/store/Store.hpp"

namespace tessera {

ServerPresence::ServerPresence(const ServerSettings& settings, Store& store, SignInService& signIn)
    : settings_(settings), store_(store), signIn_(signIn) {}

ListedServer ServerPresence::self(std::int64_t now, int population) const {
  return {settings_.serverName, settings_.advertisedAddress, port_, settings_.restriction, population, started_, now};
}

void ServerPresence::start(std::int64_t now, std::uint16_t listedPort, ServerListService* list) {
  port_ = listedPort;
  started_ = now;
  list_ = list;
  signIn_.releaseAllLeases();
  store_.servers().announce(self(now, 0));
  running_ = true;
  if (list_ != nullptr) list_->setServers(listed(now));
}

std::vector<ListedServer> ServerPresence::listed(std::int64_t now) {
  // The lease is rounded up to whole seconds: with a lease of 7.5 and now at 100, the cutoff is
  // 92.
  return store_.servers().live(now - static_cast<std::int64_t>(std::ceil(settings_.leaseSeconds)));
}

std::vector<std::int64_t> ServerPresence::beat(std::int64_t now, int population) {
  if (!running_) return {};
  std::vector<std::int64_t> lost = signIn_.renewLeases(now);
  // A heartbeat that returns false leads to a fresh announcement, which still carries the original
  // start time.
  if (!store_.servers().heartbeat(settings_.serverName, population, now)) store_.servers().announce(self(now, population));
  if (list_ != nullptr) list_->setServers(listed(now));
  return lost;
}

void ServerPresence::stop() {
  if (!running_) return;
  running_ = false;
  store_.servers().withdraw(settings_.serverName);
  signIn_.releaseAllLeases();
}

}  // namespace tessera

/*
 * Picks the clock by role, testing the server first, so a host running both gets the server's
 * time.
 */
#include "world/NetworkNow.hpp"

#include "engine/Game.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkServer.hpp"

namespace tessera {

double NetworkNow::Of(Game& g) {
  if (g.serverActive()) {
    if (NetworkServer* server = g.findService<NetworkServer>()) return server->time();
  } else if (g.clientActive()) {
    if (NetworkClient* client = g.findService<NetworkClient>()) return client->serverTime();
  }
  // Also reached when the active role's service is not found.
  return g.clock().unscaledTime();
}

}  // namespace tessera

/*
 * Schedules the networked destruction of its object on the server, `timer` seconds after it starts
 * there.
 */
#include "world/TemporaryNetworkGob.hpp"

#include "engine/Game.hpp"
#include "engine/Scheduler.hpp"

namespace tessera {

void TemporaryNetworkGob::OnStartServer() {
  Game& g = game();
  g.scheduler().After(g.clock().time(), timer, [this] { DestroyNetworked(); }, lifetime());
}

}  // namespace tessera

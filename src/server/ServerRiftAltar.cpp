/*
 * Hands a living player who triggers the cell to the rift manager, which decides whether the rift
 * opens; other entities are ignored.
 */
#include "server/ServerRiftAltar.hpp"

#include "player/Player.hpp"
#include "server/ServerRiftManager.hpp"

namespace tessera {

void ServerRiftAltar::TriggerEvent(Entity& entity) {
  auto* player = dynamic_cast<Player*>(&entity);
  ServerRiftManager* m = manager.get();
  if (player != nullptr && m != nullptr && player->health() > 0) m->TryOpen(*player);
}

}  // namespace tessera

/*
 * Rebuilds the list of players inside the collider on each call, and the count is that list's
 * size, so nothing is cached. Without a collider the list is empty and the count 0.
 */
#include "world/NbPlayerInZone.hpp"

#include "engine/Collider2D.hpp"
#include "engine/Game.hpp"
#include "engine/Scene.hpp"
#include "world/Entity.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {

std::int32_t NbPlayerInZone::NetNbPlayer() const { return static_cast<std::int32_t>(PlayersInside().size()); }

std::vector<Entity*> NbPlayerInZone::PlayersInside() const {
  std::vector<Entity*> out;
  Collider2D* area = colliderPvp.get();
  if (area == nullptr) return out;
  auto consider = [&](Entity* p) {
    // A player whose object is already due for destruction is not counted.
    if (p != nullptr && p->isPlayer() && !p->gameObject().destroyRequested() && area->OverlapPoint(p->position2D())) {
      out.push_back(p);
    }
  };
  if (game().serverActive()) {
    for (Entity* e : scene().FindObjectsOfType<Entity>()) consider(e);
  } else {
    for (const auto& [id, ref] : WorldRegistry::of(game()).onlinePlayers()) consider(ref.get());
  }
  return out;
}

}  // namespace tessera

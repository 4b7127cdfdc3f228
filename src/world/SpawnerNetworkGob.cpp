/*
 * Leaves a networked copy of a template at its entity's position at a set interval, created on the
 * server and then handed to NetworkServer.
 */
#include "world/SpawnerNetworkGob.hpp"

#include <algorithm>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/Entity.hpp"

namespace tessera {

void SpawnerNetworkGob::Start() {
  if (!entity) entity = gameObject().GetComponentInParent<Entity>();
  next_ = game().clock().time() + timer;
}

void SpawnerNetworkGob::Update() {
  Game& g = game();
  Entity* e = entity.get();
  if (!g.serverActive() || e == nullptr || gob.empty() || g.clock().time() < next_) return;
  // Set before the checks below, so a dead or idle entity loses this turn; a timer of 0 still
  // waits 0.05 s.
  next_ = g.clock().time() + std::max(0.05f, timer);
  if (e->health() <= 0 || (onlyWhenMoving && !e->IsMoving())) return;
  Vector2 at = e->position2D();
  if (GameObject* o = scene().Instantiate(gob, Vector3(at.x, at.y, 0.0f))) {
    NetworkServer::Of(g).Spawn(*o);
    ++spawned_;
  }
}

}  // namespace tessera

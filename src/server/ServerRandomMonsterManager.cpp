/*
 * Refills an area with monsters on a timer, working from its own list of those it spawned. Each
 * Update on an active server first clears corpses whose time is up, then tops up if nextTopUp_ is
 * due. A corpse stays in spawned_ but is not counted as alive, so it does not hold back its
 * replacement.
 */
#include "server/ServerRandomMonsterManager.hpp"

#include <algorithm>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkServer.hpp"
#include "server/ServerMonster.hpp"
#include "server/ServerWorld.hpp"
#include "world/NetworkNow.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {

std::size_t ServerRandomMonsterManager::aliveCount() const {
  return static_cast<std::size_t>(std::count_if(spawned_.begin(), spawned_.end(), [](const Ref<ServerMonster>& r) {
    return r && r->health() > 0;
  }));
}

void ServerRandomMonsterManager::ClearCorpses(double now) {
  std::erase_if(spawned_, [&](const Ref<ServerMonster>& r) {
    ServerMonster* m = r.get();
    if (m == nullptr) return true;
    if (m->health() > 0 || m->state() != "DEAD" || now < m->deathTimeEnd) return false;
    // A monster already marked for destruction is just dropped from the list, so it is not
    // destroyed a second time.
    if (!m->gameObject().destroyRequested()) NetworkServer::Of(game()).Destroy(m->gameObject());
    return true;
  });
}

void ServerRandomMonsterManager::TopUp() {
  if (pointsSpawn.empty() || monsterPrefb.empty() || setup.monsters.empty()) return;
  Random& random = game().random();
  ServerWorld* world = ServerWorld::of(game());
  for (std::size_t alive = aliveCount(); alive < static_cast<std::size_t>(std::max(0, nbSpawn)); ++alive) {
    Vector2 at = pointsSpawn[static_cast<std::size_t>(random.Range(0, static_cast<std::int32_t>(pointsSpawn.size())))];
    // A blocked point still uses up a turn, because alive counts up on continue. With three
    // missing and one blocked draw, two appear now and the third waits for a later top-up. This
    // also keeps the loop finite when every point is occupied.
    if (world != nullptr && world->blockedByCreature(Cell::Of(at), nullptr)) continue;  // next time
    const std::string& name = setup.monsters[static_cast<std::size_t>(random.Range(0, static_cast<std::int32_t>(setup.monsters.size())))];
    GameObject& o = scene().Instantiate(*monsterPrefb.front(), Vector3(at.x, at.y, 0.0f), Quaternion::identity());
    auto* m = o.GetComponent<ServerMonster>();
    if (m == nullptr) {
      scene().Destroy(o);
      return;
    }
    m->configure(name, setup.level, 3600.0f);
    m->respawn = false;
    if (world != nullptr) world->place(*m, Cell::Of(at));
    NetworkServer::Of(game()).Spawn(o);
    spawned_.emplace_back(*m);
  }
}

void ServerRandomMonsterManager::Update() {
  if (!game().serverActive()) return;
  const double now = NetworkNow::Of(game());
  ClearCorpses(now);
  if (now < nextTopUp_) return;
  nextTopUp_ = now + timer;
  TopUp();
}

}  // namespace tessera

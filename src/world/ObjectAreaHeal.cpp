/*
 * Heals the owner's allies around one tile at intervals until an end time. OnStartServer fixes the
 * times and the tile, Update then chooses each frame to expire, wait or pulse, and Pulse heals
 * from the list CollectTargets has just rebuilt. With no owner, grid or tile the list stays empty,
 * yet the area still expires on time.
 */
#include "world/ObjectAreaHeal.hpp"

#include <algorithm>

#include "engine/GameObject.hpp"
#include "world/Entity.hpp"
#include "world/GridManager.hpp"
#include "world/NetworkNow.hpp"
#include "world/WorldTile.hpp"

namespace tessera {

bool ObjectAreaHeal::IsAlly(const Entity& owner, const Entity& other) {
  if (other.health() <= 0 || other.gameObject().destroyRequested() || other.IsHidden()) return false;
  if (other.isNpc() || other.isChest()) return false;
  if (other.isPlayer() != owner.isPlayer() || other.isMonster() != owner.isMonster()) return false;
  // The owner counts without asking CanAttack about itself.
  return &other == &owner || !owner.CanAttack(other);
}

void ObjectAreaHeal::OnStartServer() {
  const double now = NetworkNow::Of(game());
  // Turns the lifetime into an end time: 10 at network time 100 becomes 110. A second run would
  // add the clock again.
  timer = now + timer;
  nextPulse_ = now;  // the first pulse as it lands
  started_ = true;
  if (currentWorldTile == nullptr) {
    if (GridManager* grid = GridManager::singleton()) currentWorldTile = grid->TileAt(Cell::Of(transform().position().xy()));
  }
}

void ObjectAreaHeal::Update() {
  if (!isServer() || !started_) return;
  const double now = NetworkNow::Of(game());
  if (now > timer) {
    DestroyNetworked();
    return;
  }
  if (now < nextPulse_) return;
  // Counted from now rather than from the missed due time, so a late frame brings no burst of
  // pulses. The floor keeps a tick of 0 from pulsing on every call.
  nextPulse_ = now + std::max(0.05f, tick);
  Pulse();
}

// Every tile within `size` steps of the area's tile, walked by cell so each is seen once.
void ObjectAreaHeal::CollectTargets() {
  targetList.clear();
  Entity* owner = entityOwner.get();
  if (owner != nullptr && owner->gameObject().destroyRequested()) owner = nullptr;  // leaving this frame
  GridManager* grid = GridManager::singleton();
  if (owner == nullptr || grid == nullptr || currentWorldTile == nullptr) return;
  const Cell centre{currentWorldTile->cellX, currentWorldTile->cellY};
  const std::int32_t r = std::clamp(size, 0, 16);
  for (std::int32_t dy = -r; dy <= r; ++dy) {
    for (std::int32_t dx = -r; dx <= r; ++dx) {
      // Cuts the square to a diamond: with r = 1, (1,0) stays and (1,1), at 2 steps, is skipped.
      if (std::abs(dx) + std::abs(dy) > r) continue;
      WorldTile* tile = grid->TileAt({centre.x + dx, centre.y + dy});
      if (tile == nullptr) continue;
      for (const Ref<Entity>& ref : tile->entities) {
        Entity* e = ref.get();
        // An entity still listed on a tile it has left is ignored there.
        if (e == nullptr || e->currentWorldTile != tile || !IsAlly(*owner, *e)) continue;
        if (std::find(targetList.begin(), targetList.end(), e) == targetList.end()) targetList.emplace_back(e);
      }
    }
  }
}

std::size_t ObjectAreaHeal::Pulse() {
  CollectTargets();
  std::size_t healed = 0;
  for (const Ref<Entity>& ref : targetList) {
    Entity* e = ref.get();
    if (e == nullptr || heal <= 0 || e->health() >= e->healthMax()) continue;
    const std::int32_t before = e->health();
    // Capped at the maximum: at 95 of 100, a heal of 10 restores 5, and 5 is what gets reported.
    e->setHealth(std::min(e->healthMax(), before + heal));
    e->RpcOnDamageReceived(e->health() - before, DamageType::Heal);
    ++healed;
  }
  return healed;
}

}  // namespace tessera

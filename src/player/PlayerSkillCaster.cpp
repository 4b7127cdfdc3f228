/*
 * Answers a skill's questions about one player and carries out its effects on that player's
 * inventory, animation and projectiles. Nothing is cached: queries go through the wrapped Player
 * at the moment of the call, so two calls can differ if the target changes in between. Entities
 * are passed as network ids, where 0 means none, and an entity that cannot be found yields the
 * zero vector as its position.
 */
#include "player/PlayerSkillCaster.hpp"

#include <algorithm>

#include "data/PlayerStats.hpp"
#include "engine/Game.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/StableHash.hpp"
#include "netcode/NetworkReader.hpp"
#include "netcode/SyncVarBase.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "world/Utils.hpp"
#include "world/WorldTile.hpp"

namespace tessera {

std::int32_t PlayerSkillCaster::health() const { return player_.health(); }
std::int32_t PlayerSkillCaster::mana() const { return player_.mana(); }

std::int32_t PlayerSkillCaster::actualClassStat() const {
  const PlayerSyncToOwner* owner = player_.syncToOwner();
  // Without the owner-only component the stat is worked out from an empty skill list.
  if (owner == nullptr) return PlayerStats::ActualClassStat(player_.currentClass.get(), {});
  return PlayerStats::ActualClassStat(player_.currentClass.get(), owner->experienceSkillList.items());
}

double PlayerSkillCaster::networkTime() const { return player_.game().clock().unscaledTime(); }
Vector2 PlayerSkillCaster::position() const { return player_.position2D(); }

bool PlayerSkillCaster::HasAttackableTarget() const {
  const Entity* t = player_.target();
  return t != nullptr && player_.CanAttack(*t);
}

std::uint32_t PlayerSkillCaster::targetId() const {
  const Entity* t = player_.target();
  return t == nullptr ? 0 : t->netId();
}

Vector2 PlayerSkillCaster::targetPosition() const {
  const Entity* t = player_.target();
  return t == nullptr ? Vector2::zero() : t->position2D();
}

Entity* PlayerSkillCaster::find(std::uint32_t netId) const {
  if (netId == 0) return nullptr;
  // The current target is tried first, which spares the network lookup for the id that targetId()
  // hands out.
  Entity* t = player_.target();
  if (t != nullptr && t->netId() == netId) return t;
  return ResolveNetworkEntity<Entity>(NetworkObjectsOf(&player_), netId);
}

bool PlayerSkillCaster::InLineOfSight(std::uint32_t entity) const {
  const Entity* e = find(entity);
  return e != nullptr && player_.isInlineOfSight(e->position2D());
}

Vector2 PlayerSkillCaster::positionOf(std::uint32_t entity) const {
  const Entity* e = find(entity);
  return e == nullptr ? Vector2::zero() : e->position2D();
}

std::int32_t PlayerSkillCaster::InventoryCount(const std::string& itemName) const {
  const std::int32_t hash = GetStableHashCode(itemName);
  // Summed in 64 bits so that several large stacks cannot overflow, then capped at INT32_MAX for
  // the return type.
  std::int64_t total = 0;
  for (const ItemSlot& slot : player_.inventory) {
    if (!slot.empty() && slot.item.hash == hash) total += slot.amount;
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX));
}

bool PlayerSkillCaster::InventoryRemove(const std::string& itemName, std::int32_t amount) {
  // Counting before touching anything makes removal all or nothing: a shortage returns false with
  // the inventory unchanged.
  if (amount <= 0 || InventoryCount(itemName) < amount) return false;
  const std::int32_t hash = GetStableHashCode(itemName);
  for (std::size_t i = 0; i < player_.inventory.size() && amount > 0; ++i) {
    // The slot is a copy, so the decrease reaches the inventory only through Set. Removing 5 from
    // stacks of 3 and 4 takes 3, then 2, and leaves 2 in the second.
    ItemSlot slot = player_.inventory[i];
    if (slot.empty() || slot.item.hash != hash) continue;
    amount -= slot.DecreaseAmount(amount);
    player_.inventory.Set(i, slot);
  }
  return true;
}

std::vector<std::uint32_t> PlayerSkillCaster::CollectAttackableAroundTarget(std::int32_t range) const {
  const Entity* t = player_.target();
  if (t == nullptr || t->currentWorldTile == nullptr) return {};
  // Clamped before narrowing, since 300 would otherwise wrap to 44. The call leaves its result in
  // the shared WorldTile::entityListInRange, so the ids are copied out at once, before another
  // query can replace it.
  t->currentWorldTile->GetAttackableListEntityInRange(static_cast<std::uint8_t>(std::clamp(range, 0, 255)), &player_);
  std::vector<std::uint32_t> ids;
  for (Entity* e : WorldTile::entityListInRange) ids.push_back(e->netId());
  return ids;
}

void PlayerSkillCaster::RpcPlayTriggerAnim(const std::string& animation) { player_.RpcPlayTriggerAnim(animation); }

void PlayerSkillCaster::FireProjectile(const ProjectileShot& shot) {
  Vector3 at = player_.transform().position();
  GameObject* projectile = player_.scene().Instantiate(shot.projectile, at, player_.transform().rotation());
  if (projectile == nullptr) {
    player_.game().log().warn(shot.projectile + ": missing projectile");
    return;
  }
  auto& fired = PlayerRegistry::of(player_.game()).onProjectileFired;
  // The hook may be unset; the projectile then exists in the scene without further setup from
  // here.
  if (fired) fired(*projectile, shot, player_);
}

}  // namespace tessera

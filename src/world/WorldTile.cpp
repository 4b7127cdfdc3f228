/*
 * Tracks which entities stand on one grid cell and answers questions about it: whether it can be
 * walked on, whom an attacker can hit on or around it, and which drops a player picks up.
 * AddEntity takes a player through pickups, zone flags and the tile's events, while RemoveEntity
 * undoes only the listing and the count. Entries can outlive their entities, so isWalkable prunes
 * them through CheckTileEntities, and the const searches skip them instead. Range searches spread
 * through myNeighbours; the list form leaves its result in a static set shared by all tiles, to be
 * read before the next query.
 */
#include "world/WorldTile.hpp"

#include <algorithm>

#include "engine/Game.hpp"
#include "engine/Log.hpp"
#include "world/Entity.hpp"
#include "world/EventTile.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {

// Scratch space shared by all tiles; CheckTileEntities clears and refills it on each call, so its
// pointers mean nothing afterwards.
std::vector<Entity*> WorldTile::listEntityToRemove;
OrderedSet<Entity*> WorldTile::entityListInRange;
OrderedSet<WorldTile*> WorldTile::tileChecked;

namespace {
bool isMonsterOrNpc(const Entity& e) { return e.isMonster() || e.isNpc(); }
// An object whose destruction has been requested already counts as gone, even while its reference
// still resolves.
bool isLive(const Entity* e) { return e != nullptr && !e->gameObject().destroyRequested(); }
}  // namespace

// Entities that are neither monster, NPC nor player change no count, though they still take a
// place in `entities`.
void WorldTile::countIn(const Entity& entity, std::int32_t delta) {
  if (isMonsterOrNpc(entity)) {
    countMonster += delta;
  } else if (entity.isPlayer()) {
    countPlayer += delta;
  }
}

void WorldTile::AddEntity(Entity& entity) {
  // Adding an entity already listed stops here, so it neither counts twice nor sets off the
  // pickups and events again.
  if (std::find(entities.begin(), entities.end(), &entity) != entities.end()) return;
  entities.emplace_back(entity);
  entity.currentWorldTile = this;
  if (isMonsterOrNpc(entity)) {
    ++countMonster;
    return;
  }
  if (!entity.isPlayer()) return;
  CheckGoldDropInRange(entity);
  CheckStaminaDropInRange(entity);
  entity.SetZoneFlags(flags);
  // An event may move the player on; walk a copy so a list change cannot invalidate the walk.
  std::vector<EventTile*> events = eventTiles;
  for (EventTile* e : events) {
    if (e != nullptr) e->TriggerEvent(entity);
  }
  // Counted last. If an event has already taken the player off through RemoveEntity, the count
  // went from 0 to -1 and this brings it back to 0.
  ++countPlayer;
}

void WorldTile::RemoveEntity(Entity& entity) {
  auto it = std::find(entities.begin(), entities.end(), &entity);
  // An absent entity leaves the counts alone, so removing twice does not subtract twice.
  if (it == entities.end()) return;
  entities.erase(it);
  countIn(entity, -1);
}

// Dereferences each entry unchecked, so gone ones must be erased first, as CheckTileEntities does.
void WorldTile::recount() {
  countMonster = 0;
  countPlayer = 0;
  for (const Ref<Entity>& r : entities) countIn(*r, +1);
}

void WorldTile::CheckTileEntities() {
  // A destroyed entry is dropped on its own; the live ones standing here stay registered,
  // and the counts are rebuilt from them since the gone entry's kind can no longer be read.
  auto gone = std::remove_if(entities.begin(), entities.end(), [](const Ref<Entity>& r) { return !isLive(r.get()); });
  if (gone != entities.end()) {
    entities.erase(gone, entities.end());
    recount();
  }
  listEntityToRemove.clear();
  for (const Ref<Entity>& r : entities) {
    Entity* e = r.get();
    // Picks out entities that moved to another tile or died. They are gathered first because
    // RemoveEntity erases from `entities`, which would break this loop.
    if (e->currentWorldTile != this || e->health() <= 0) listEntityToRemove.push_back(e);
  }
  for (Entity* e : listEntityToRemove) RemoveEntity(*e);
}

bool WorldTile::isWalkable(bool avoidPlayer, bool inPvpTimer) {
  if (!walkable) return false;
  CheckTileEntities();
  // With two players and no monster here, avoidPlayer gives 2 blockers and its absence gives 0.
  // The max keeps a count below zero from turning into a huge unsigned number.
  std::size_t blockers = avoidPlayer ? entities.size() : static_cast<std::size_t>(std::max(countMonster, 0));
  if (blockers > 0) return false;
  if (!inPvpTimer) return true;
  // While the PvP timer runs, a free tile is walkable only inside one of the two PvP zones.
  return HasZone(flags, eZoneType::Pvp) || HasZone(flags, eZoneType::FriendlyPvp);
}

Entity* WorldTile::GetAttackableEntity(const Entity* attacker) const {
  if (attacker == nullptr) return nullptr;
  for (const Ref<Entity>& r : entities) {
    Entity* e = r.get();
    // The first match in order of arrival wins. Stale entries are skipped here because a const
    // search cannot prune them.
    if (isLive(e) && e->health() > 0 && attacker->CanAttack(*e)) return e;
  }
  return nullptr;
}

std::optional<std::vector<Entity*>> WorldTile::GetNoneAttackableEntity(const Entity* attacker) const {
  // No attacker gives nullopt, whereas an attacker with nobody to spare gives an empty list.
  if (attacker == nullptr) return std::nullopt;
  std::vector<Entity*> out;
  for (const Ref<Entity>& r : entities) {
    Entity* e = r.get();
    if (isLive(e) && e->health() > 0 && !attacker->CanAttack(*e)) out.push_back(e);
  }
  return out;
}

Entity* WorldTile::GetAttackableEntityInRange(std::uint8_t range, const Entity* attacker) const {
  if (range == 0) return nullptr;
  for (const WorldTile* n : myNeighbours) {
    if (Entity* e = n->GetAttackableEntity(attacker)) return e;
  }
  if (range == 1) return nullptr;
  for (const WorldTile* n : myNeighbours) {
    // Each neighbour's search finishes before the next one starts, so from range 3 on the entity
    // returned need not be the nearest.
    if (Entity* e = n->GetAttackableEntityInRange(static_cast<std::uint8_t>(range - 1), attacker)) return e;
  }
  return nullptr;
}

void WorldTile::GetAttackableListEntityInRange(std::uint8_t range, const Entity* attacker) const {
  // Cleared here and not in the recursive part, which would otherwise throw away what the earlier
  // neighbours added.
  entityListInRange.clear();
  GetAttackableListEntityInRangeConstruct(range, attacker);
}

void WorldTile::GetAttackableListEntityInRangeConstruct(std::uint8_t range, const Entity* attacker) const {
  if (range == 0) return;
  for (const WorldTile* n : myNeighbours) {
    // A tile offers at most one entity, its first attackable one. Several paths can reach the same
    // tile, and the set keeps that entity from being listed twice.
    if (Entity* e = n->GetAttackableEntity(attacker)) entityListInRange.insert(e);
  }
  if (range == 1) return;
  for (const WorldTile* n : myNeighbours) {
    n->GetAttackableListEntityInRangeConstruct(static_cast<std::uint8_t>(range - 1), attacker);
  }
}

Entity* WorldTile::GetEntityAttackableRandomInRange(std::uint8_t range, const Entity* attacker) const {
  GetAttackableListEntityInRange(range, attacker);
  std::size_t count = entityListInRange.size();
  // A null attacker also ends here, since no tile yields a target for it; the dereference below
  // relies on that.
  if (count == 0) return nullptr;
  if (count == 1) return entityListInRange[0];
  auto index = attacker->game().random().Range(0, static_cast<std::int32_t>(count));
  return entityListInRange[static_cast<std::size_t>(index)];
}

bool WorldTile::HasNeighbour(const WorldTile* tile) const {
  return std::find(myNeighbours.begin(), myNeighbours.end(), tile) != myNeighbours.end();
}

void WorldTile::RemoveEventTile(EventTile& e) { std::erase(eventTiles, &e); }

namespace {
bool attributionAllows(const WorldDrop& drop, const Entity& player) {
  std::uint32_t owner = drop.playerAttributionId();
  return owner == 0 || owner == player.netId();
}

// Every qualifying drop within 1.0 is handed to the player.
void pickUpInRange(const std::vector<DropHandle>& list, Entity& player) {
  std::vector<DropHandle> drops = list;  // a pickup may take the drop off the list
  for (const DropHandle& h : drops) {
    WorldDrop* drop = h.get();
    if (drop == nullptr || !attributionAllows(*drop, player)) continue;
    if (Vector2::Distance(player.position2D(), drop->dropPosition()) > 1.0f) continue;
    // Read again for each drop, so a player who dies or is destroyed partway through gets nothing
    // more.
    if (player.health() <= 0 || player.gameObject().destroyRequested()) continue;
    player.PickUpDrop(*drop);
  }
}
}  // namespace

void WorldTile::CheckGoldDropInRange(Entity& player) {
  pickUpInRange(WorldRegistry::of(player.game()).onlineGoldDrop, player);
}

void WorldTile::CheckStaminaDropInRange(Entity& player) {
  pickUpInRange(WorldRegistry::of(player.game()).onlineStaminaDrop, player);
}

// Works from the drop's side: the first player in online order who has a tile, may take it and is
// close enough gets it, and the search stops. The distance must be under 1.0 here, while a player
// stepping onto a tile also reaches drops at exactly 1.0.
void WorldTile::CheckPlayerGoldDropInRange(WorldDrop* drop) {
  if (drop == nullptr) return;
  auto players = WorldRegistry::current().onlinePlayers();  // a pickup may change the list
  for (const auto& [id, ref] : players) {
    Entity* player = ref.get();
    if (player == nullptr) {
      Log::current().warn("Player NULL on list");
      continue;
    }
    if (player->currentWorldTile == nullptr || !attributionAllows(*drop, *player)) continue;
    if (Vector2::Distance(player->position2D(), drop->dropPosition()) < 1.0f) {
      player->PickUpDrop(*drop);
      return;
    }
  }
}

}  // namespace tessera

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/ZoneFlags.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"
#include "world/OrderedSet.hpp"

namespace tessera {

class Entity;
class EventTile;
class WorldDrop;

// One cell of the server's tile model: who stands there, its zones, its neighbours. The
// server builds the tiles; the shared rules read them. On a client no tile exists.
class WorldTile {
 public:
  std::int32_t gCost = 0;
  std::int32_t hCost = 0;
  std::int32_t gridX = 0;
  std::int32_t gridY = 0;
  std::int32_t cellX = 0;
  std::int32_t cellY = 0;
  Vector2 worldPosition;
  bool walkable = true;
  // Neighbour order is fixed by whoever builds the graph; the range queries follow it.
  std::vector<WorldTile*> myNeighbours;
  WorldTile* parent = nullptr;
  std::vector<Ref<Entity>> entities;  // arrival order; may hold leavers until the next prune
  std::vector<EventTile*> eventTiles;
  eZoneType flags = eZoneType::None;
  std::int32_t countMonster = 0;
  std::int32_t countPlayer = 0;

  // Scratch shared by every tile. The queries that use them are not reentrant: read
  // entityListInRange before the next collecting query.
  static std::vector<Entity*> listEntityToRemove;
  static OrderedSet<Entity*> entityListInRange;
  static OrderedSet<WorldTile*> tileChecked;

  void Start() { entities.clear(); }

  void AddEntity(Entity& entity);
  void RemoveEntity(Entity& entity);
  void CheckTileEntities();
  bool isWalkable(bool avoidPlayer, bool inPvpTimer);

  Entity* GetAttackableEntity(const Entity* attacker) const;
  // No list at all when the attacker is absent.
  std::optional<std::vector<Entity*>> GetNoneAttackableEntity(const Entity* attacker) const;
  Entity* GetAttackableEntityInRange(std::uint8_t range, const Entity* attacker) const;
  void GetAttackableListEntityInRange(std::uint8_t range, const Entity* attacker) const;
  void GetAttackableListEntityInRangeConstruct(std::uint8_t range, const Entity* attacker) const;
  Entity* GetEntityAttackableRandomInRange(std::uint8_t range, const Entity* attacker) const;

  bool HasNeighbour(const WorldTile* tile) const;
  std::int32_t playerNumber() const { return countPlayer; }
  bool hasEvent() const { return !eventTiles.empty(); }
  void AddEventTile(EventTile& e) { eventTiles.push_back(&e); }
  void RemoveEventTile(EventTile& e);
  std::int32_t fCost() const { return gCost + hCost; }

  // Automatic pickup of currency drops.
  static void CheckGoldDropInRange(Entity& player);
  static void CheckStaminaDropInRange(Entity& player);
  static void CheckPlayerGoldDropInRange(WorldDrop* drop);

 private:
  void countIn(const Entity& entity, std::int32_t delta);
  void recount();
};

}  // namespace tessera

#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Ref.hpp"
#include "world/WorldDrop.hpp"

namespace tessera {

class Entity;
class Game;
class GridManager;

// The class-wide registries of one Game: what is live on this side of the network. Kept per
// Game rather than in statics, so a server and its clients can run in one process.
// Lists keep insertion order: the rules walk them "in order".
class WorldRegistry {
 public:
  static WorldRegistry& of(Game& game);
  static WorldRegistry& current();

  Ref<GridManager> gridManager;  // the scene's registered grid owner
  Ref<Entity> localPlayer;
  std::vector<Ref<Entity>> onlineMonsters;
  std::vector<DropHandle> onlineItemDrop;
  std::vector<DropHandle> onlineGoldDrop;
  std::vector<DropHandle> onlineStaminaDrop;

  // Online players by player id, in the order they came online.
  void AddOnlinePlayer(std::uint32_t playerId, Entity& player);
  void RemoveOnlinePlayer(std::uint32_t playerId);
  Entity* FindOnlinePlayer(std::uint32_t playerId) const;
  const std::vector<std::pair<std::uint32_t, Ref<Entity>>>& onlinePlayers() const { return onlinePlayers_; }

  // Adds once; removing an absent entry does nothing.
  static void AddOnce(std::vector<Ref<Entity>>& list, Entity& entity);
  static void Remove(std::vector<Ref<Entity>>& list, const Entity& entity);
  static void AddOnce(std::vector<DropHandle>& list, DropHandle drop);
  static void Remove(std::vector<DropHandle>& list, const WorldDrop& drop);

 private:
  std::vector<std::pair<std::uint32_t, Ref<Entity>>> onlinePlayers_;
};

}  // namespace tessera

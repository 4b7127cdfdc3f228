#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/ItemDropChance.hpp"
#include "engine/Vector2.hpp"
#include "world/Entity.hpp"

namespace tessera {

class NetworkIdentity;

// A chest a player opens. On the server it runs a small state machine: opened ("DEAD") it
// rolls its gold and loot and scatters them as ground items owned by the opener; after
// `deathTime` it hides (or goes away for good), after `respawnTime` more it is back, closed.
class Chest : public Entity {
 public:
  bool isChest() const override { return true; }
  bool CanAttack(const Entity&) const override { return false; }

  float moveProbability = 0.1f;
  float moveDistance = 3.0f;
  float followDistance = 5.0f;
  float attackToMoveRangeRatio = 0.8f;
  std::int64_t rewardExperience = 10;
  std::int64_t rewardSkillExperience = 2;
  std::int32_t lootGoldMin = 0;
  std::int32_t lootGoldMax = 10;
  std::vector<ItemDropChance> dropChances;
  float deathTime = 30.0f;
  float respawnTime = 10.0f;
  double deathTimeEnd = 0.0;
  double respawnTimeEnd = 0.0;
  bool respawn = true;
  float deadInTimer = -1.0f;
  bool needCast = false;
  std::string ownerName;
  std::uint8_t levelMinJeweler = 0;
  Vector2 startPosition;
  bool onlyOneLoot = false;
  std::int32_t lastSkill = -1;

  bool HasLoot() const;
  void OnDeath() override;

  bool EventDied() const { return health() == 0; }
  bool EventDeathTimeElapsed() const { return state() == "DEAD" && networkTime() >= deathTimeEnd; }
  bool EventRespawnTimeElapsed() const { return state() == "DEAD" && respawn && networkTime() >= respawnTimeEnd; }
  bool EventTargetDisappeared() const { return target() == nullptr; }
  bool EventTargetDied() const { return target() != nullptr && target()->health() == 0; }

  // Server: the opening rule of the player's command. `opener` is the player who sent it.
  static void CmdChestOpen(Entity& opener, NetworkIdentity* identity);

  // The chests present on this side, in the order they started.
  static std::vector<Ref<Entity>>& onlineChests(Game& game);

  // The chest's own hooks; "OnDeath_ItemDrop" scatters the loot.
  static HookSet<Chest>& ChestHooks();
  void OnDeath_ItemDrop();

 protected:
  void Awake() override;
  void Start() override;
  void OnStartServer() override;
  void OnDestroy() override;
  void UpdateClient() override {}
  std::string UpdateServer() override;

 private:
  std::string UpdateServer_IDLE();
  std::string UpdateServer_DEAD();
  void RollLoot();
  void AddLoot(const ItemDropChance& entry);
  void ScatterLoot();
};

}  // namespace tessera

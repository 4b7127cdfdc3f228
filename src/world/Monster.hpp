#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/ItemDropChance.hpp"
#include "data/Skill.hpp"
#include "engine/Quaternion.hpp"
#include "engine/Ref.hpp"
#include "world/Entity.hpp"
#include "world/MonsterClass.hpp"

namespace tessera {

class ScriptableSkill;
class WorldTile;

// A monster. Its behaviour is the game server's; this side keeps the fields the scene sets,
// the replicated state, the client's animation of that state, the aggro rule and the
// predicates the server's state machine reads.
class Monster : public Entity {
 public:
  Monster();

  bool isMonster() const override { return true; }

  // Scene fields.
  const ScriptableSkill* skillTemplate = nullptr;
  float moveProbability = 0.1f;
  float moveDistance = 3.0f;
  float followDistance = 5.0f;
  std::int32_t goldMin = 0;
  std::int32_t goldMax = 0;
  std::int32_t lootLvl = 0;
  MonsterClass monsterClass = MonsterClass::Peon;
  std::uint8_t aggroDistance = 1;
  float speedValue = 1.0f;
  std::vector<ItemDropChance> dropChances;
  bool managedOutisedMonster = false;
  bool canSpawnWithPlayer = false;
  float deathTime = 30.0f;
  double deathTimeEnd = 0.0;
  double respawnTimeEnd = 0.0;
  bool respawn = true;
  float respawnTime = 10.0f;
  WorldTile* startTile = nullptr;  // server only
  std::int32_t lastSkill = -1;
  std::int32_t gems = 0;
  std::uint8_t eliteLvl = 0;
  // A monster acting as a chest (the content field "isChest"; the name isChest() already
  // answers whether an entity is a Chest).
  bool isChestMonster = false;
  std::int32_t attackValue = 1;
  std::int32_t armorValue = 1;
  std::string lastCacheState = "DEAD";
  Quaternion rotationRight = Quaternion::Euler(0.0f, 180.0f, 0.0f);
  std::int32_t cacheHealth = 0;

  // Replicated, after the entity's.
  const Skill& skill() const { return skill_.get(); }
  void setSkill(const Skill& s) { skill_.set(s); }
  std::int32_t healthMax() const override { return healthMax_.get(); }
  void setHealthMax(std::int32_t v) { healthMax_.set(v); }
  bool miniBoss() const { return miniBoss_.get(); }
  void setMiniBoss(bool v) { miniBoss_.set(v); }
  std::int32_t hue() const { return hue_.get(); }
  void setHue(std::int32_t v) { hue_.set(v); }

  bool isBoss() const;
  std::int32_t attack() const override { return attackValue; }
  std::int32_t armor() const override { return armorValue; }
  bool CanAttack(const Entity& other) const override;
  void OnAggro(Entity* entity) override;
  bool HasLoot() const;
  // Server: the respawn delay of this death.
  float respawnTimeRandom();
  void OnDeath() override {}

  // Predicates of the server's state machine.
  bool EventDied() const;
  bool EventDeathTimeElapsed() const;
  bool EventRespawnTimeElapsed() const;
  bool EventTargetDisappeared() const;
  bool EventTargetDied() const;
  bool EventTargetTooFarToAttack() const;
  bool EventTargetFarEnoughToAttack() const;
  bool EventTargetInRange() const;
  bool EventTargetTooFarToFollow() const;
  bool EventAggro() const;
  bool EventMoveEnd() const;
  bool EventMoveRandomly();

  // Client: size and sprite parameters from the replicated state.
  void VisualUpdate();

  // The monster's own hooks: "Awake_", "Start_", "OnAggro_" (with the aggressor), ...
  static HookSet<Monster>& MonsterHooks();

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnStartClient() override;
  void UpdateClient() override {}
  std::string UpdateServer() override { return "IDLE"; }
  void RunHooks(std::string_view prefix) override;

 private:
  // Whether the attack is one for which the distance predicates never hold.
  bool skipsRangeChecks() const;
  void AnimateState();

  SyncLevel monsterLevel_{this};
  SyncVar<Skill> skill_{this};
  SyncVar<std::int32_t> healthMax_{this, 0};
  SyncVar<bool> miniBoss_{this, false};
  SyncVar<std::int32_t> hue_{this, 0};
};

}  // namespace tessera

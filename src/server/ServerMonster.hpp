#pragma once

#include <string>

#include "server/ServerWorld.hpp"
#include "world/Monster.hpp"

namespace tessera {

class ServerPlayer;

// A monster as the server runs it: wanders around its spawn, takes an attacker or a player
// coming near as target, chases it no farther than followDistance from its start, attacks in
// range, walks back when the target is lost, and on death drops its loot and gold for the killer,
// rewards experience, hides and respawns at its spawn.
class ServerMonster : public Monster {
 public:
  static constexpr double kRecoverSeconds = 5.0;
  static constexpr double kRepathSeconds = 0.5;

  static constexpr const char* kDefaultSkill = "MonsterBite";

  // Stats from the medium figures of the spawn's level and the species the map names (its
  // skill, toughness, speed and loot); a name no species has gets the plain figures.
  void configure(const std::string& name, std::int32_t level, float respawnSeconds);

  std::int32_t DealDamageAt(Entity* target, std::int32_t amount, float cooldown, std::int32_t divided) override;
  std::int32_t HealAt(Entity* target, std::int32_t amount, float cooldown, std::int32_t divided) override;
  bool ApplySkill(const ScriptableSkill& skill) override;
  void FireProjectile(const ProjectileShot& shot) override;
  bool IsWorthUpdating() const override;
  void OnDeath() override;

 protected:
  void Start() override;
  std::string UpdateServer() override;

 private:
  bool castSkill(double now);
  bool castsFromAfar() const;
  std::string updateDead(double now);
  std::string updateWithTarget(double now, double dt);
  std::string updateIdle(double dt);
  void dropLoot(Entity* killer);
  void dropItem(const ScriptableItem& data, std::int32_t amount, std::uint32_t owner);
  void reward(Entity* killer);
  void returnHome();
  void respawnNow();
  Entity* killer() const;

  PathWalker walker_;
  double nextAttack_ = 0.0;
  double nextRepath_ = 0.0;
  bool deathHandled_ = false;
  double nextRecover_ = 0.0;
};

}  // namespace tessera

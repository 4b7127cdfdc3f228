#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/EntityStats.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class ScriptableSkill;

// A projectile a volley fires: what the caster's world side instantiates at its effect mount.
struct ProjectileShot {
  const ScriptableSkill* skill = nullptr;
  std::string projectile;        // the projectile effect template
  std::uint32_t target = 0;      // network id of the target entity
  Vector2 vector2Target;         // zero = follow the target
  float damage = 0.0f;
  std::int32_t size = 0;
  std::int32_t totalTarget = 1;  // number of targets of the volley
};

// What the skill rules need from the entity that casts. The entity (and the player, the
// monster) implements it; tests use a fake. Targets are named by network id.
class SkillCaster {
 public:
  virtual ~SkillCaster() = default;

  virtual std::int32_t health() const = 0;
  virtual std::int32_t mana() const = 0;
  virtual bool isPlayer() const = 0;
  virtual std::int32_t actualClassStat() const = 0;
  virtual std::int32_t manaMaxForLevel(std::int32_t level) const { return EntityStats::ManaMaxForLevel(level); }
  virtual double networkTime() const = 0;
  virtual Vector2 position() const = 0;

  // The current target, when there is one that this caster may attack (Entity::CanAttack).
  virtual bool HasAttackableTarget() const = 0;
  virtual std::uint32_t targetId() const = 0;
  virtual Vector2 targetPosition() const = 0;
  virtual bool InLineOfSight(std::uint32_t entity) const = 0;
  virtual Vector2 positionOf(std::uint32_t entity) const = 0;

  // Players only: ammunition held in the inventory, by item name.
  virtual std::int32_t InventoryCount(const std::string& /*itemName*/) const { return 0; }
  virtual bool InventoryRemove(const std::string& /*itemName*/, std::int32_t /*amount*/) { return false; }

  // Server: the entities the collecting range query finds around the target's tile, with the
  // caster as attacker, in the order the query collected them.
  virtual std::vector<std::uint32_t> CollectAttackableAroundTarget(std::int32_t /*range*/) const { return {}; }
  virtual void RpcPlayTriggerAnim(const std::string& /*animation*/) {}
  // Server: tell every client to play the cast's attack trigger and its sound (by skill name).
  virtual void RpcTriggerAttack(const std::string& /*animation*/) {}
  virtual void RpcTriggerSound(const std::string& /*skillName*/) {}
  virtual void FireProjectile(const ProjectileShot& /*shot*/) {}
};

}  // namespace tessera

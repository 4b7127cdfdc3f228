/*
 * Adapts a Player to the SkillCaster interface, so skill code can query and act on it without
 * handling Player or Entity pointers. Methods taking an id resolve it through the private find,
 * and those about the target start from the player's current one.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/SkillCaster.hpp"

namespace tessera {

class Entity;
class Player;

// The player as the skill rules see it: its stats, its target and its world, with entities
// named by network id.
class PlayerSkillCaster : public SkillCaster {
 public:
  explicit PlayerSkillCaster(Player& player) : player_(player) {}

  std::int32_t health() const override;
  std::int32_t mana() const override;
  bool isPlayer() const override { return true; }
  std::int32_t actualClassStat() const override;
  double networkTime() const override;
  Vector2 position() const override;
  bool HasAttackableTarget() const override;
  std::uint32_t targetId() const override;
  Vector2 targetPosition() const override;
  bool InLineOfSight(std::uint32_t entity) const override;
  Vector2 positionOf(std::uint32_t entity) const override;
  std::int32_t InventoryCount(const std::string& itemName) const override;
  bool InventoryRemove(const std::string& itemName, std::int32_t amount) override;
  std::vector<std::uint32_t> CollectAttackableAroundTarget(std::int32_t range) const override;
  void RpcPlayTriggerAnim(const std::string& animation) override;
  void FireProjectile(const ProjectileShot& shot) override;

 private:
  // Returns null for id 0 and for an id that does not resolve, so callers check before use.
  Entity* find(std::uint32_t netId) const;
  // Held by reference and not owned: the player must outlive this caster.
  Player& player_;
};

}  // namespace tessera

/*
 * Lets skill rules run against a caster made of plain fields. A test places entities, marks some
 * as hidden and fills the inventory; the overrides answer from that, and shots and animations are
 * collected for checking. Choosing the base class lets one set of overrides serve both interfaces.
 * Nothing here moves the clock or changes health and mana, so a test does that itself.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/SkillCaster.hpp"
#include "data/SkillUser.hpp"

namespace tessera::testing {

// A caster with plain fields for every question the skill rules ask. Base is SkillCaster, or
// SkillUser for a fake player that adds the rest.
template <class Base = SkillCaster>
class FakeCaster : public Base {
 public:
  std::int32_t health_ = 100;
  std::int32_t mana_ = 100;
  bool player_ = false;
  std::int32_t classStat_ = 1;
  // Stays put between calls, so timing cases set it by hand.
  double now_ = 0.0;
  Vector2 position_;
  bool hasTarget_ = true;
  std::uint32_t target_ = 1;
  std::map<std::uint32_t, Vector2> positions_;
  std::vector<std::uint32_t> hidden_;          // not in line of sight
  std::vector<std::uint32_t> around_;          // what the range query collects
  std::map<std::string, std::int32_t> inventory_;
  std::vector<ProjectileShot> shots_;
  std::vector<std::string> anims_;

  std::int32_t health() const override { return health_; }
  std::int32_t mana() const override { return mana_; }
  bool isPlayer() const override { return player_; }
  std::int32_t actualClassStat() const override { return classStat_; }
  double networkTime() const override { return now_; }
  Vector2 position() const override { return position_; }
  bool HasAttackableTarget() const override { return hasTarget_; }
  std::uint32_t targetId() const override { return target_; }
  // Goes through positionOf so that target_ and the position map cannot disagree; hasTarget_ plays
  // no part.
  Vector2 targetPosition() const override { return positionOf(target_); }
  bool InLineOfSight(std::uint32_t e) const override {
    // Entities are visible unless listed, so a test names just the blocked ones.
    for (auto h : hidden_) {
      if (h == e) return false;
    }
    return true;
  }
  Vector2 positionOf(std::uint32_t e) const override {
    auto it = positions_.find(e);
    // An entity that was not placed reads as a default Vector2, not as an error.
    return it == positions_.end() ? Vector2{} : it->second;
  }
  std::int32_t InventoryCount(const std::string& name) const override {
    auto it = inventory_.find(name);
    return it == inventory_.end() ? 0 : it->second;
  }
  bool InventoryRemove(const std::string& name, std::int32_t amount) override {
    auto it = inventory_.find(name);
    // Removal is all or nothing: asking for 5 when 3 are held returns false and leaves 3.
    if (it == inventory_.end() || it->second < amount) return false;
    it->second -= amount;
    return true;
  }
  // The range argument is ignored, so the test alone decides who is near, and line of sight is not
  // applied here.
  std::vector<std::uint32_t> CollectAttackableAroundTarget(std::int32_t) const override { return around_; }
  void RpcPlayTriggerAnim(const std::string& a) override { anims_.push_back(a); }
  void FireProjectile(const ProjectileShot& s) override { shots_.push_back(s); }
};

using FakeSkillCaster = FakeCaster<>;

}  // namespace tessera::testing

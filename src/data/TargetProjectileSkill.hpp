#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/DamageSkill.hpp"
#include "data/ItemReference.hpp"

namespace tessera {

// Fires projectiles at the target, or at up to `nbTarget` entities around it.
class TargetProjectileSkill : public DamageSkill {
 public:
  std::string projectile;     // the projectile effect template
  ItemReference ammoNeeded;   // an AmmoItem, or none
  std::int32_t nbTarget = 1;
  bool directionOnly = false; // flies on along the line instead of following the target

  void Read(ContentReader& reader) override;
  void Validate(ContentReader& reader) const override;

  // A player needs one of the ammunition before anything else is asked.
  bool CheckSelf(const SkillCaster& caster) const override;
  // An attackable target in the line of sight, cell centres at most `range` apart.
  bool CheckTarget(const SkillCaster& caster) const override;
  // Server: spends the ammunition and fires the volley; false when the ammunition is gone.
  bool Apply(SkillCaster& caster) const override;

  // The volley's targets: the caster's target alone, or the entities around it that the caster
  // sees, in the order the query collected them, at most nbTarget.
  std::vector<std::uint32_t> SelectTargets(const SkillCaster& caster) const;

 private:
  bool UsesAmmo(const SkillCaster& caster) const;
  void Fire(SkillCaster& caster, std::uint32_t target, std::int32_t totalTarget) const;
};

}  // namespace tessera

#pragma once

#include "data/DamageSkill.hpp"

namespace tessera {

// The basic attack at the selected target.
class TargetDamageSkill : public DamageSkill {
 public:
  // An attackable target within range + half a tile, in the line of sight.
  bool CheckTarget(const SkillCaster& caster) const override;
  bool Apply(SkillCaster& caster) const override;
};

}  // namespace tessera

#pragma once

#include "data/DamageSkill.hpp"

namespace tessera {

// Heals a chosen ally; the healing is the server's.
class TargetHealSkill : public DamageSkill {
 public:

  bool CheckTarget(const SkillCaster& caster) const override;
  bool Apply(SkillCaster& caster) const override;
};

}  // namespace tessera

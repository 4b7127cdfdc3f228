#pragma once

#include "data/DamageSkill.hpp"

namespace tessera {

// Damage at a point the caster picks; the server checks the point.
class TargetDamageSkillSelect : public DamageSkill {
 public:

  bool CheckTarget(const SkillCaster& caster) const override;
  bool Apply(SkillCaster& caster) const override;
};

}  // namespace tessera

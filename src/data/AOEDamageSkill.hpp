#pragma once

#include "data/DamageSkill.hpp"

namespace tessera {

// Damage around the caster; monsters may cast it from afar.
class AOEDamageSkill : public DamageSkill {
 public:
  bool launchIfTargetTooFar = false;

  void Read(ContentReader& reader) override;
  bool CheckTarget(const SkillCaster& caster) const override;
  bool Apply(SkillCaster& caster) const override;
};

}  // namespace tessera

#pragma once

#include "data/DamageSkill.hpp"
#include "data/SkillReference.hpp"

namespace tessera {

// Heals the caster, its target or everyone friendly around it (the server decides).
class TargetHealSkill : public DamageSkill {
 public:
  // A buff template the healed also receive (none by default).
  SkillReference buff;

  void Read(ContentReader& reader) override;
  void Validate(ContentReader& reader) const override;
  bool CheckTarget(const SkillCaster& caster) const override;
  bool Apply(SkillCaster& caster) const override;
};

}  // namespace tessera

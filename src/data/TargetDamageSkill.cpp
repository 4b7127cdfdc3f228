#include "data/TargetDamageSkill.hpp"

#include "data/SkillCaster.hpp"

namespace tessera {

bool TargetDamageSkill::CheckTarget(const SkillCaster& caster) const {
  if (!caster.HasAttackableTarget()) return false;
  // Half a tile of slack: positions between cells still reach a target `range` tiles away.
  const float distance = Vector2::Distance(caster.position(), caster.targetPosition());
  if (distance > static_cast<float>(range) + 0.5f) return false;
  return caster.InLineOfSight(caster.targetId());
}

bool TargetDamageSkill::Apply(SkillCaster&) const { return true; }

}  // namespace tessera

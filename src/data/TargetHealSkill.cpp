#include "data/TargetHealSkill.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

void TargetHealSkill::Read(ContentReader& r) {
  DamageSkill::Read(r);
  buff.name = r.String("buff");
}

void TargetHealSkill::Validate(ContentReader& r) const {
  DamageSkill::Validate(r);
  buff.Check(r, "buff");
}

// Always castable here: what it does is decided by the server.
bool TargetHealSkill::CheckTarget(const SkillCaster&) const { return true; }
bool TargetHealSkill::Apply(SkillCaster&) const { return true; }

}  // namespace tessera

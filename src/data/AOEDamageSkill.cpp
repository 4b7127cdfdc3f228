#include "data/AOEDamageSkill.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

void AOEDamageSkill::Read(ContentReader& r) {
  DamageSkill::Read(r);
  launchIfTargetTooFar = r.Bool("launchIfTargetTooFar", false);
}

// Always castable here: what it does is decided by the server.
bool AOEDamageSkill::CheckTarget(const SkillCaster&) const { return true; }
bool AOEDamageSkill::Apply(SkillCaster&) const { return true; }

}  // namespace tessera

#include "data/TargetHealSkill.hpp"

namespace tessera {

// Always castable here: what it does is decided by the server.
bool TargetHealSkill::CheckTarget(const SkillCaster&) const { return true; }
bool TargetHealSkill::Apply(SkillCaster&) const { return true; }

}  // namespace tessera

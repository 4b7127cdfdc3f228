#include "data/TargetDamageSkillSelect.hpp"

namespace tessera {

// Always castable here: what it does is decided by the server.
bool TargetDamageSkillSelect::CheckTarget(const SkillCaster&) const { return true; }
bool TargetDamageSkillSelect::Apply(SkillCaster&) const { return true; }

}  // namespace tessera

#include "data/AuraShield.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

void AuraShield::Read(ContentReader& r) {
  ScriptableSkill::Read(r);
  timer = r.Float("timer", 0.0f);
}

// Always castable here: what it does is decided by the server.
bool AuraShield::CheckTarget(const SkillCaster&) const { return true; }
bool AuraShield::Apply(SkillCaster&) const { return true; }

}  // namespace tessera

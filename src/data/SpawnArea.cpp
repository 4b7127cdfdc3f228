#include "data/SpawnArea.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

void SpawnArea::Read(ContentReader& r) {
  ScriptableSkill::Read(r);
  gob = r.String("gob");
  damage = r.Float("damage", 0.0f);
}

// Always castable here: what it does is decided by the server.
bool SpawnArea::CheckTarget(const SkillCaster&) const { return true; }
bool SpawnArea::Apply(SkillCaster&) const { return true; }

}  // namespace tessera

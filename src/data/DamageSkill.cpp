/*
 * Loads a skill's damage and size on top of the base fields.
 */
#include "data/DamageSkill.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

void DamageSkill::Read(ContentReader& r) {
  ScriptableSkill::Read(r);
  damage = r.Float("damage", 0.0f);
  size = r.Int32("size", 0);
}

}  // namespace tessera

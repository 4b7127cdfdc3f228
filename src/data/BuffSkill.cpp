/*
 * Loads a buff template's fields and places its effect object at a target's position, while a
 * direct cast passes both checks and changes nothing.
 */
#include "data/BuffSkill.hpp"

#include "data/ContentReader.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"

namespace tessera {

void BuffSkill::Read(ContentReader& r) {
  // Both classes read through one reader, so neither's fields are reported as unknown.
  BonusSkill::Read(r);
  buffTime = LinearFloat::Read(r, "buffTime", LinearFloat{60.0f, 0.0f});
  remainAfterDeath = r.Bool("remainAfterDeath", false);
  effect = r.String("effect");
}

bool BuffSkill::CheckTarget(const SkillCaster&) const { return true; }
bool BuffSkill::Apply(SkillCaster&) const { return true; }

GameObject* BuffSkill::SpawnEffect(const GameObject& target) const {
  if (effect.empty()) return nullptr;
  return target.scene().Instantiate(effect, target.transform().position());
}

}  // namespace tessera

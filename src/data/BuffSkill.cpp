#include "data/BuffSkill.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

void BuffSkill::Read(ContentReader& r) {
  BonusSkill::Read(r);
  buffTime = LinearFloat::Read(r, "buffTime", LinearFloat{60.0f, 0.0f});
  remainAfterDeath = r.Bool("remainAfterDeath", false);
  effect = r.String("effect");
}

bool BuffSkill::CheckTarget(const SkillCaster&) const { return true; }
bool BuffSkill::Apply(SkillCaster&) const { return true; }

}  // namespace tessera

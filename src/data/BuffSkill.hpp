#pragma once

#include <string>

#include "data/BonusSkill.hpp"

namespace tessera {

// A bonus that lasts `buffTime` seconds (-1 = for good). Buff records name it by hash.
class BuffSkill : public BonusSkill {
 public:
  LinearFloat buffTime{60.0f, 0.0f};
  bool remainAfterDeath = false;
  std::string effect;  // effect template shown on the holder

  void Read(ContentReader& reader) override;

  // A buff is handed out by other rules (items, skills, the server); casting it as such needs
  // no target and its effect is the server's.
  bool CheckTarget(const SkillCaster& caster) const override;
  bool Apply(SkillCaster& caster) const override;

  // Server: the effect instance placed on the target, or null without an effect template. The
  // caller sets its caster, target and buff name (this template's name) and spawns it.
  GameObject* SpawnEffect(const GameObject& target) const;
};

}  // namespace tessera

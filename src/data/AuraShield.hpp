#pragma once

#include "data/ScriptableSkill.hpp"

namespace tessera {

// A shield around the caster for a while.
class AuraShield : public ScriptableSkill {
 public:
  float timer = 0.0f;

  void Read(ContentReader& reader) override;
  bool CheckTarget(const SkillCaster& caster) const override;
  bool Apply(SkillCaster& caster) const override;
};

}  // namespace tessera

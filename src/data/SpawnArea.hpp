#pragma once

#include <string>

#include "data/ScriptableSkill.hpp"

namespace tessera {

// Leaves an object on the ground that hurts what stands in it.
class SpawnArea : public ScriptableSkill {
 public:
  std::string gob;  // object template
  float damage = 0.0f;

  void Read(ContentReader& reader) override;
  bool CheckTarget(const SkillCaster& caster) const override;
  bool Apply(SkillCaster& caster) const override;
};

}  // namespace tessera

#pragma once

#include "data/ScriptableSkill.hpp"

namespace tessera {

// A skill that hurts (or heals) by an amount over a size; the amount is the server's to apply.
class DamageSkill : public ScriptableSkill {
 public:
  float damage = 0.0f;
  std::int32_t size = 0;

  void Read(ContentReader& reader) override;
};

}  // namespace tessera

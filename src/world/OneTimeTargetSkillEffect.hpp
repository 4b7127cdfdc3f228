#pragma once

#include "world/SkillEffect.hpp"

namespace tessera {

// An effect that sits on its target for a fixed time.
class OneTimeTargetSkillEffect : public SkillEffect {
 public:
  float time = 1.0f;
  double endTime = 0.0;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace tessera

#pragma once

#include "engine/Component.hpp"

namespace tessera {

// Shrinks a world text back to its normal size: between `startTime` and `startTime` +
// `duration` its x and y scale drop from the starting x scale towards 1 (z stays 1).
class WorldTextShrink : public Component {
 public:
  float delay = 0.0f;
  float duration = 1.0f;
  float perSecond = 0.0f;
  double startTime = 0.0;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace tessera

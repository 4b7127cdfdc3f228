#pragma once

#include "engine/Component.hpp"

namespace tessera {

// Fades a world text: from `delay` seconds after it starts, its opacity drops by the starting
// opacity over `duration` seconds, and keeps dropping (the drawing treats below 0 as 0).
class WorldTextFade : public Component {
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

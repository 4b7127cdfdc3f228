#pragma once

#include "engine/Component.hpp"

namespace tessera {

// Removes its object when its one-shot animation has played (a trap's snap, a burst). The
// engine's clips carry no end event, so it times the clip: DestroyAnim runs `clipSeconds`
// after the object starts.
class AnimationDestroy : public Component {
 public:
  float clipSeconds = 0.4f;

  // The end of the animation: the object goes.
  void DestroyAnim();

 protected:
  void Start() override;
};

}  // namespace tessera

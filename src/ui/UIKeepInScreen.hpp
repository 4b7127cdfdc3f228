#pragma once

#include "engine/Component.hpp"
#include "engine/Rect.hpp"

namespace tessera {

// Keeps its panel inside the screen every frame: the lower-left corner is clamped into
// [0, width - panel width] x [0, height - panel height] and the panel moved by the correction.
class UIKeepInScreen : public Component {
 public:
  // The corner the panel goes to; a panel larger than the screen keeps its lower-left corner at 0.
  static Vector2 Clamped(const Rect& panel, Vector2 screen);

 protected:
  void LateUpdate() override;
};

}  // namespace tessera

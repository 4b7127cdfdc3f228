#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class RectTransform;

// Slides a panel from `initialPos` to `finalPos` each time it is shown.
class PositionLerpAnimation : public Component {
 public:
  Vector2 initialPos;
  Vector2 finalPos;
  float animationSpeed = 5.0f;
  bool topbottomAnim = false;
  Ref<RectTransform> rectTransform;

  // One frame of `dt` seconds.
  void Step(float dt);

 protected:
  void OnEnable() override;
  void Update() override;
};

}  // namespace tessera

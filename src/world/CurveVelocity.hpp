#pragma once

#include "engine/Component.hpp"
#include "engine/Vector2.hpp"
#include "engine/Vector3.hpp"

namespace tessera {

// Flies a popup from where it started to `endingPoint` along an arc two units high.
class CurveVelocity : public Component {
 public:
  static constexpr float kArcHeight = 2.0f;

  Vector2 endingPoint;
  Vector2 startingPoint;
  Vector2 controlPoint;
  float count = 0.0f;  // progress 0..1
  float speed = 2.0f;  // progress per second

  static Vector3 GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, float t);
  // One frame of `dt` seconds.
  void Step(float dt);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace tessera

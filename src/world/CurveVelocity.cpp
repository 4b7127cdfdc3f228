/*
 * Moves a popup along a quadratic Bezier curve, from its position at Start to an end point set
 * from outside, with progress driven by frame time.
 */
#include "world/CurveVelocity.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Mathf.hpp"

namespace tessera {

Vector3 CurveVelocity::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
  t = Mathf::Clamp01(t);
  return Mathf::Lerp(Mathf::Lerp(p0, p1, t), Mathf::Lerp(p1, p2, t), t);
}

void CurveVelocity::Start() { startingPoint = transform().position().xy(); }

void CurveVelocity::Update() { Step(game().clock().deltaTime()); }

void CurveVelocity::Step(float dt) {
  if (Mathf::PositionsEqual(transform().position().xy(), endingPoint)) return;
  controlPoint = (startingPoint + endingPoint) * 0.5f + Vector2{0.0f, kArcHeight};
  if (count >= 1.0f) return;
  // At speed 2 the flight takes half a second. The last step may pass 1, say 1.03, and GetPoint
  // clamps it onto the end point.
  count += speed * dt;
  Vector3 p = GetPoint(Vector3(startingPoint), Vector3(controlPoint), Vector3(endingPoint), count);
  transform().setPosition(Vector3{p.x, p.y, 0.0f});
}

}  // namespace tessera

/*
 * Moves the camera toward its target plus offset once per frame, after which the position is
 * rounded to the pixel grid. A shake works only through offset: scheduled steps rewrite it and
 * Follow eases toward the result.
 */
#include "player/CameraMMO2D.hpp"

#include "engine/Game.hpp"
#include "engine/Mathf.hpp"
#include "engine/Transform.hpp"
#include "player/PixelDensityCamera.hpp"

namespace tessera {
namespace {
constexpr int kShakeSteps = 3;
constexpr double kShakeStepSeconds = 0.05;
}  // namespace

void CameraMMO2D::LateUpdate() { Follow(game().clock().deltaTime()); }

void CameraMMO2D::Follow(float deltaSeconds) {
  GameObject* t = target.get();
  if (t == nullptr) return;
  Vector3 p = transform().position();
  Vector3 goal = t->transform().position();
  const float dx = goal.x + offset.x - p.x, dy = goal.y + offset.y - p.y;
  // At 0.02 s and damp 5 the camera covers 0.1 of the remaining distance. The clamp stops a long
  // frame from overshooting.
  float f = dx * dx + dy * dy > jumpDistance * jumpDistance ? 1.0f : Mathf::Clamp01(deltaSeconds * damp);
  p.x += (goal.x + offset.x - p.x) * f;
  p.y += (goal.y + offset.y - p.y) * f;
  if (snapToGrid) {
    const PixelDensityCamera* density = pixelDensity.get();
    float c = density != nullptr ? density->pixelsPerUnit() : 16.0f;
    if (c > 0.0f) {
      // At 16 pixels per unit, 1.30 becomes 20.8, rounds to 21 and gives 1.3125.
      p.x = Mathf::Round(p.x * c) / c;
      p.y = Mathf::Round(p.y * c) / c;
    }
  }
  transform().setPosition(p);
}

void CameraMMO2D::StartCheck(float coeff) { ShakeStep(coeff, kShakeSteps); }

void CameraMMO2D::ShakeStep(float coeff, int remaining) {
  if (remaining == 0) {
    // Rest is zero, so an offset set before the shake is not restored.
    offset = Vector2::zero();
    return;
  }
  Random& rnd = game().random();
  float x = rnd.Range(0.01f, 0.04f) * coeff;
  float y = rnd.Range(0.01f, 0.04f) * coeff;
  offset = Vector2{x, y};
  Game& g = game();
  g.scheduler().After(g.clock().time(), kShakeStepSeconds, [this, coeff, remaining] { ShakeStep(coeff, remaining - 1); },
                      lifetime());
}

}  // namespace tessera

/*
 * Start works out a shrinking rate from the x scale, and Update applies it by frame time inside
 * the time window.
 */
#include "ui/WorldTextShrink.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Transform.hpp"

namespace tessera {

void WorldTextShrink::Start() {
  const float x = transform().localScale().x;
  // From scale 1.5 over 1 second the rate is 0.5 per second.
  perSecond = duration > 0.0f ? (x - 1.0f) / duration : 0.0f;
  startTime = game().clock().time() + delay;
}

void WorldTextShrink::Update() {
  const double now = game().clock().time();
  if (now < startTime || now > startTime + duration) return;
  const float step = perSecond * game().clock().deltaTime();
  Vector3 s = transform().localScale();
  transform().setLocalScale({s.x - step, s.y - step, 1.0f});
}

}  // namespace tessera

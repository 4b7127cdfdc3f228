/*
 * Eases a RectTransform toward finalPos: OnEnable puts it at the start, then each Update covers a
 * share of the remaining distance until Step snaps it to the end and does nothing more.
 */
#include "world/PositionLerpAnimation.hpp"

#include <cmath>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Mathf.hpp"
#include "engine/RectTransform.hpp"

namespace tessera {

void PositionLerpAnimation::OnEnable() {
  if (!rectTransform) rectTransform = GetComponent<RectTransform>();
  // This overwrites the field itself: a start y of -200 becomes 200 and stays so.
  if (topbottomAnim) initialPos.y = std::fabs(initialPos.y);
  if (RectTransform* r = rectTransform.get()) r->anchoredPosition = initialPos;
}

void PositionLerpAnimation::Update() { Step(game().clock().deltaTime()); }

void PositionLerpAnimation::Step(float dt) {
  RectTransform* r = rectTransform.get();
  if (r == nullptr || r->anchoredPosition == finalPos) return;
  // At speed 5 and dt 0.02 a step covers 0.1 of what is left; the clamp keeps a long frame from
  // overshooting.
  Vector2 next = Mathf::Lerp(r->anchoredPosition, finalPos, Mathf::Clamp01(dt * animationSpeed));
  // A fraction of the rest never quite arrives in floating point; the last hair snaps.
  r->anchoredPosition = Mathf::PositionsEqual(next, finalPos) ? finalPos : next;
}

}  // namespace tessera

/*
 * Pushes a UI panel back inside the screen by clamping its lower-left corner and applying the
 * difference as a move.
 */
#include "ui/UIKeepInScreen.hpp"

#include <algorithm>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/UIScale.hpp"
#include "ui/UIAnchor.hpp"

namespace tessera {

Vector2 UIKeepInScreen::Clamped(const Rect& panel, Vector2 screen) {
  // The max keeps the upper bound at 0 or more, as std::clamp needs; a panel 200 wide at x 900 on
  // a 1000 screen goes to 800.
  const float maxX = std::max(0.0f, screen.x - panel.width), maxY = std::max(0.0f, screen.y - panel.height);
  return {std::clamp(panel.x, 0.0f, maxX), std::clamp(panel.y, 0.0f, maxY)};
}

void UIKeepInScreen::LateUpdate() {
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (rt == nullptr) return;
  const Rect r = rt->screenRect();
  const Vector2 correction = Clamped(r, UIScale::of(game()).screen) - r.min();
  if (correction.x == 0.0f && correction.y == 0.0f) return;
  rt->anchoredPosition += correction;
  if (auto* anchor = gameObject().GetComponent<UIAnchor>()) anchor->offset += correction;
}

}  // namespace tessera

/*
 * Places the object's RectTransform within the room the screen leaves: a 600 wide window on an 800
 * wide screen, pivot 0.5, gets x = 100 plus offset.
 */
#include "ui/UIAnchor.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/UIScale.hpp"

namespace tessera {

void UIAnchor::Apply() {
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (rt == nullptr) return;
  const Vector2 screen = UIScale::of(game()).screen;
  rt->anchoredPosition = {(screen.x - rt->size.x) * pivot.x + offset.x, (screen.y - rt->size.y) * pivot.y + offset.y};
}

}  // namespace tessera

#include "engine/UIScale.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"

namespace tessera {

namespace {

// Where along the free room of one axis the window sits: 0 at the low edge, 1 at the high one.
float Share(float position, float size, float room) {
  const float free = room - size;
  if (free <= 0.5f) return 0.5f;
  return std::clamp(position / free, 0.0f, 1.0f);
}

float Place(float position, float size, float grown, float room) {
  const float share = Share(position, size, room);
  // A window hanging over an edge keeps its overhang rather than being pulled in.
  if (position < 0.0f || position + size > room) return position - (grown - size) * 0.5f;
  return share * (room - grown);
}

const RectTransform* RootOf(const RectTransform& widget) {
  const RectTransform* root = &widget;
  for (const Transform* t = widget.transform().parent(); t != nullptr; t = t->parent()) {
    if (const auto* r = t->gameObject().GetComponent<RectTransform>()) root = r;
  }
  return root;
}

}  // namespace

UIScale& UIScale::of(Game& game) { return game.service<UIScale>(); }

float UIScale::Clamp(float scale, float fallback) {
  if (!std::isfinite(scale)) return fallback;
  return std::clamp(scale, kMin, kMax);
}

void UIScale::setInterfaceScale(float scale) { interface_ = Clamp(scale, interface_); }
void UIScale::setTextScale(float scale) { text_ = Clamp(scale, text_); }

float UIScale::FitScale(const Rect& root, Vector2 screen, float scale) {
  if (scale <= 1.0f || root.width <= 0.0f || root.height <= 0.0f) return scale;
  const float room = std::min(screen.x / root.width, screen.y / root.height);
  return std::clamp(room, 1.0f, scale);
}

Rect UIScale::ScaleRoot(const Rect& root, Vector2 screen, float requested) {
  const float scale = FitScale(root, screen, requested);
  if (scale == 1.0f) return root;
  const float w = root.width * scale, h = root.height * scale;
  return {Place(root.x, root.width, w, screen.x), Place(root.y, root.height, h, screen.y), w, h};
}

Rect UIScale::ScaleChild(const Rect& child, const Rect& root, const Rect& drawnRoot, float scale) {
  return {drawnRoot.x + (child.x - root.x) * scale, drawnRoot.y + (child.y - root.y) * scale, child.width * scale,
          child.height * scale};
}

Vector2 UIScale::LayoutDelta(const Rect& root, Vector2 drawnDelta) const {
  // Inside the screen the drawn corner is share x (room - grown), the share being position /
  // (room - size): one layout pixel moves the drawing (room - grown) / (room - size) pixels.
  const float scale = FitScale(root, screen, interface_);
  auto axis = [scale](float position, float size, float room, float delta) {
    const float free = room - size, grownFree = room - size * scale;
    const bool inside = position >= 0.0f && position + size <= room;
    if (!inside) return delta;
    if (free <= 0.5f || grownFree <= 0.5f) return delta / scale;
    return delta * free / grownFree;
  };
  return {axis(root.x, root.width, screen.x, drawnDelta.x), axis(root.y, root.height, screen.y, drawnDelta.y)};
}

Rect UIScale::DrawnRect(const RectTransform& widget) const {
  const RectTransform* root = RootOf(widget);
  const Rect rootRect = root->screenRect();
  const Rect drawnRoot = ScaleRoot(rootRect, screen, interface_);
  return ScaleChild(widget.screenRect(), rootRect, drawnRoot, FitScale(rootRect, screen, interface_));
}

}  // namespace tessera

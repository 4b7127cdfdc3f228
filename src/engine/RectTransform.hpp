#pragma once

#include "engine/Component.hpp"
#include "engine/Rect.hpp"

namespace tessera {

// The screen layout of an interface object: its lower-left corner relative to the lower-left
// corner of the nearest parent that has one (or to the screen), and its size, in pixels.
class RectTransform : public Component {
 public:
  Vector2 anchoredPosition;
  Vector2 size{100.0f, 30.0f};

  Rect localRect() const { return {anchoredPosition.x, anchoredPosition.y, size.x, size.y}; }
  Rect screenRect() const;
  // Moves it so that its lower-left corner lands on this screen point.
  void SetScreenPosition(Vector2 corner);
};

}  // namespace tessera

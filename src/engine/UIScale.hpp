#pragma once

#include "engine/Rect.hpp"

namespace tessera {

class Game;
class RectTransform;

// The player's interface and text scale of one Game (both 75 % to 200 %). Windows are laid out
// at scale 1; the drawing grows each window around the point of the screen it sits at, so a
// window in a corner stays in that corner and a centred one stays centred, and every child
// grows with it. Hit tests and screenshots therefore agree with DrawnRect.
class UIScale {
 public:
  static constexpr float kMin = 0.75f;
  static constexpr float kMax = 2.0f;

  static UIScale& of(Game& game);

  float interfaceScale() const { return interface_; }
  float textScale() const { return text_; }
  // Out-of-range values are clamped; a value that is not a number leaves the scale as it is.
  void setInterfaceScale(float scale);
  void setTextScale(float scale);
  static float Clamp(float scale, float fallback);
  // The pixel size of a font of `size` points as drawn.
  float FontPixels(float size) const { return size * interface_ * text_; }

  // The screen size the interface is drawn on (pixels); the frontend keeps it up to date.
  Vector2 screen{1920.0f, 1080.0f};

  // The scale a top-level window is drawn at: the player's, but never so large that the window
  // outgrows the screen (and never below 1).
  static float FitScale(const Rect& root, Vector2 screen, float scale);
  // Where a top-level window of this layout rectangle is drawn (at its fitted scale).
  static Rect ScaleRoot(const Rect& root, Vector2 screen, float scale);
  // Where a widget inside that window is drawn, given the window's layout and drawn rectangles.
  static Rect ScaleChild(const Rect& child, const Rect& root, const Rect& drawnRoot, float scale);
  // The layout movement of a top-level window that moves its drawing by `drawnDelta`, so a
  // dragged window follows the pointer at any scale.
  Vector2 LayoutDelta(const Rect& root, Vector2 drawnDelta) const;
  // Where this widget is drawn on screen at the current scale.
  Rect DrawnRect(const RectTransform& widget) const;

 private:
  float interface_ = 1.0f;
  float text_ = 1.0f;
};

}  // namespace tessera

#pragma once

#include "engine/Vector2.hpp"

namespace tessera {

// The world-space rectangle a camera sees.
struct WorldRect {
  float left = 0.0f;
  float bottom = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  bool contains(Vector2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
  bool overlaps(const WorldRect& o) const {
    return left <= o.right && o.left <= right && bottom <= o.top && o.bottom <= top;
  }
};

// The orthographic view of the world: pixel art is scaled only by whole factors (art pixels per
// unit × zoom × the display's pixel density, rounded), and the camera sits on whole screen
// pixels, so sprites never shimmer when it moves.
//
// Screen coordinates are renderer pixels with y down; world coordinates have y up.
class Camera2D {
 public:
  static constexpr int kMinZoom = 1;
  static constexpr int kMaxZoom = 8;

  Vector2 position{};  // the world point at the centre of the view
  Vector2 offset{};    // added to the followed target (camera shake)
  float damp = 5.0f;
  bool snapToGrid = true;

  explicit Camera2D(int artPixelsPerUnit = 16) : artPixelsPerUnit_(artPixelsPerUnit > 0 ? artPixelsPerUnit : 16) {}

  void setViewport(int widthPixels, int heightPixels);
  int viewportWidth() const { return viewportWidth_; }
  int viewportHeight() const { return viewportHeight_; }
  // Renderer pixels per window point (2 on a high-density display).
  void setPixelDensity(float density);
  float pixelDensity() const { return pixelDensity_; }
  int densityFactor() const;

  int zoom() const { return zoom_; }
  void setZoom(int zoom);
  void ZoomIn() { setZoom(zoom_ + 1); }
  void ZoomOut() { setZoom(zoom_ - 1); }
  // The largest zoom that still shows at least `unitsTall` world units on the viewport height.
  void FitUnitsTall(float unitsTall);
  // The same from an orthographic size (half the visible height, as the game's pixel-density
  // camera computes it); the zoom is the whole step nearest to showing that much.
  void FitOrthographicSize(float orthographicSize);

  float pixelsPerUnit() const;

  // Moves each axis toward target + offset by clamp01(deltaTime × damp), then snaps to pixels
  // when snapToGrid is set.
  void Follow(Vector2 target, float deltaTime);
  // Puts the camera on the nearest whole screen pixel (halves to even).
  void SnapToPixels();

  Vector2 WorldToScreen(Vector2 world) const;
  Vector2 ScreenToWorld(Vector2 screen) const;
  // From the engine Input's coordinates: renderer pixels from the lower-left corner.
  Vector2 InputToWorld(Vector2 fromLowerLeft) const;
  WorldRect visibleWorld() const;

 private:
  int artPixelsPerUnit_;
  int viewportWidth_ = 0;
  int viewportHeight_ = 0;
  float pixelDensity_ = 1.0f;
  int zoom_ = 2;
};

}  // namespace tessera

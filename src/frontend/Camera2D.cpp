/*
 * Converts between world units and renderer pixels through one whole-number scale made of art
 * pixels per unit, zoom and rounded density. The two fit methods derive the zoom from the viewport
 * height and density of that moment, so both must be set first, and a later resize leaves the zoom
 * as it was.
 */
#include "frontend/Camera2D.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Mathf.hpp"

namespace tessera {

void Camera2D::setViewport(int widthPixels, int heightPixels) {
  viewportWidth_ = std::max(widthPixels, 0);
  viewportHeight_ = std::max(heightPixels, 0);
}

void Camera2D::setPixelDensity(float density) {
  // std::clamp would let a NaN through, so non-finite values become 1 first.
  pixelDensity_ = std::isfinite(density) ? std::clamp(density, 1.0f, 8.0f) : 1.0f;
}

int Camera2D::densityFactor() const { return std::max(1, static_cast<int>(std::lround(pixelDensity_))); }

void Camera2D::setZoom(int zoom) { zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom); }

void Camera2D::FitUnitsTall(float unitsTall) {
  // The negated comparison refuses NaN as well as zero and negative heights.
  if (!(unitsTall > 0.0f) || viewportHeight_ <= 0) return;
  float perZoom = static_cast<float>(artPixelsPerUnit_ * densityFactor());
  // Rounding down keeps the requested height in view: 1080 pixels for 20 units at 16 pixels each
  // give 3.375, so zoom 3 shows 22.5 units. A result of 0 is raised to kMinZoom, and then less
  // than requested fits.
  setZoom(static_cast<int>(std::floor(static_cast<float>(viewportHeight_) / (unitsTall * perZoom))));
}

void Camera2D::FitOrthographicSize(float orthographicSize) {
  if (!(orthographicSize > 0.0f) || !std::isfinite(orthographicSize) || viewportHeight_ <= 0) return;
  float perZoom = static_cast<float>(artPixelsPerUnit_ * densityFactor());
  float exact = static_cast<float>(viewportHeight_) / (2.0f * orthographicSize * perZoom);
  // Nearest step, either way: 1080 pixels and a size of 7 at 16 pixels per unit give 4.82, so zoom
  // 5 shows slightly less than asked.
  setZoom(static_cast<int>(std::lround(exact)));
}

float Camera2D::pixelsPerUnit() const { return static_cast<float>(artPixelsPerUnit_ * zoom_ * densityFactor()); }

void Camera2D::Follow(Vector2 target, float deltaTime) {
  // A broken position from the network would leave the camera stuck on NaN for good.
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(deltaTime)) return;
  // The clamp prevents overshoot: at damp 5, a step of 0.2 seconds or more lands on the target.
  float t = Mathf::Clamp01(deltaTime * damp);
  position.x = Mathf::Lerp(position.x, target.x + offset.x, t);
  position.y = Mathf::Lerp(position.y, target.y + offset.y, t);
  if (snapToGrid) SnapToPixels();
}

void Camera2D::SnapToPixels() {
  float c = pixelsPerUnit();
  position.x = static_cast<float>(Mathf::RoundToInt(position.x * c)) / c;
  position.y = static_cast<float>(Mathf::RoundToInt(position.y * c)) / c;
}

// The centre pixel is a whole number, so a snapped camera maps whole world pixels to whole
// screen pixels.
Vector2 Camera2D::WorldToScreen(Vector2 world) const {
  float ppu = pixelsPerUnit();
  return {static_cast<float>(viewportWidth_ / 2) + (world.x - position.x) * ppu,
          static_cast<float>(viewportHeight_ / 2) - (world.y - position.y) * ppu};
}

Vector2 Camera2D::ScreenToWorld(Vector2 screen) const {
  float ppu = pixelsPerUnit();
  return {position.x + (screen.x - static_cast<float>(viewportWidth_ / 2)) / ppu,
          position.y - (screen.y - static_cast<float>(viewportHeight_ / 2)) / ppu};
}

Vector2 Camera2D::InputToWorld(Vector2 fromLowerLeft) const {
  return ScreenToWorld({fromLowerLeft.x, static_cast<float>(viewportHeight_) - fromLowerLeft.y});
}

WorldRect Camera2D::visibleWorld() const {
  Vector2 topLeft = ScreenToWorld({0.0f, 0.0f});
  Vector2 bottomRight = ScreenToWorld({static_cast<float>(viewportWidth_), static_cast<float>(viewportHeight_)});
  // Screen y grows downward, so the lower right corner supplies the world's bottom edge.
  return {topLeft.x, bottomRight.y, bottomRight.x, topLeft.y};
}

}  // namespace tessera

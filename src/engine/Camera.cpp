/*
 * Converts screen pixels to world positions around the camera.
 */
#include "engine/Camera.hpp"

#include "engine/Transform.hpp"

namespace tessera {

Vector3 Camera::ScreenToWorldPoint(Vector2 screen) const {
  Vector3 centre = transform().position();
  if (pixelHeight <= 0.0f) return centre;
  // Size 5 and height 1080 give 10 / 1080, about 0.00926 units on both axes.
  float unitsPerPixel = 2.0f * orthographicSize / pixelHeight;
  return {centre.x + (screen.x - pixelWidth * 0.5f) * unitsPerPixel,
          centre.y + (screen.y - pixelHeight * 0.5f) * unitsPerPixel, centre.z};
}

}  // namespace tessera

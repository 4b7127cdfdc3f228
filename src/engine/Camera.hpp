#pragma once

#include "engine/Component.hpp"
#include "engine/Vector2.hpp"
#include "engine/Vector3.hpp"

namespace tessera {

// An orthographic camera looking down the depth axis: what the screen shows of the world.
class Camera : public Component {
 public:
  float orthographicSize = 5.0f;  // half the visible height in world units
  float pixelWidth = 1920.0f;
  float pixelHeight = 1080.0f;

  // The world point under a screen position (pixels, origin bottom left), at the camera's depth.
  Vector3 ScreenToWorldPoint(Vector2 screen) const;
  float aspect() const { return pixelHeight > 0.0f ? pixelWidth / pixelHeight : 1.0f; }
};

}  // namespace tessera

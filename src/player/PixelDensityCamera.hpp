#pragma once

#include <cstdint>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Camera;

// Keeps the camera's orthographic size so that the horizontal resolution maps to whole
// pixels whatever the screen's shape.
class PixelDensityCamera : public Component {
 public:
  float pixelsToUnits = 16.0f;
  std::int32_t zoom = 1;
  std::int32_t defaultWidthc = 0;
  float horizontalResolution = 1920.0f;
  Ref<Camera> cameraCheck;

  // Screen pixels per world unit: what the camera snaps to.
  float pixelsPerUnit() const { return pixelsToUnits * static_cast<float>(zoom); }
  void Apply();

 protected:
  void Update() override { Apply(); }
};

}  // namespace tessera

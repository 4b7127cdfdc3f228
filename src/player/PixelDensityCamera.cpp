/*
 * Derives the camera's orthographic size from horizontalResolution, the viewport's aspect ratio
 * and pixelsToUnits, skipping missing cameras and non-positive dimensions.
 */
#include "player/PixelDensityCamera.hpp"

#include "engine/Camera.hpp"

namespace tessera {

void PixelDensityCamera::Apply() {
  Camera* c = cameraCheck.get();
  if (c == nullptr || c->pixelHeight <= 0.0f || c->pixelWidth <= 0.0f || pixelsToUnits <= 0.0f) return;
  c->orthographicSize = horizontalResolution / (c->pixelWidth / c->pixelHeight) / pixelsToUnits;
}

}  // namespace tessera

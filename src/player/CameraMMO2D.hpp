#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class PixelDensityCamera;

// The main camera following the local player, eased and set on whole screen pixels so that
// sprites do not shimmer.
class CameraMMO2D : public Component {
 public:
  Ref<GameObject> target;
  Vector2 offset;
  float damp = 5.0f;
  // Farther than this from its target (a respawn, a portal, a warp scroll) the camera jumps
  // instead of sliding over the map: no walk gets that far ahead of the easing.
  float jumpDistance = 8.0f;
  bool snapToGrid = true;
  Ref<PixelDensityCamera> pixelDensity;

  // A short shake: three random offsets 0.05 s apart, then back to rest.
  void StartCheck(float coeff);
  void Follow(float deltaSeconds);

 protected:
  void LateUpdate() override;

 private:
  void ShakeStep(float coeff, int remaining);
};

}  // namespace tessera

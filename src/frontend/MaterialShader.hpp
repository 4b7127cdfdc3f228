#pragma once

#include <cstdint>

#include "frontend/PixelImage.hpp"

namespace tessera {

// The sprite material parameters the game sets by name, as the drawing layer applies them.
struct MaterialParams {
  float hsvShift = 0.0f;        // "_HsvShift": hue rotation in degrees
  float hsvBright = 1.0f;       // "_HsvBright": brightness factor
  float hitEffectBlend = 0.0f;  // "_HitEffectBlend": 0..100, blend toward white (hit blink)

  // Values as they come from replicated state may be anything (hue is an int32 on the wire):
  // hue wraps into [0, 360), brightness and blend clamp, NaN reads as the neutral value. Hue
  // is kept to whole degrees so that cached variants stay few.
  MaterialParams normalized() const;
  bool neutral() const;
  bool operator==(const MaterialParams&) const = default;
};

// The SDL renderer has no pixel shaders, so the material's colour work runs on the CPU once
// per (sprite, parameters) and the result is cached as its own texture.
class MaterialShader {
 public:
  static PixelImage Apply(const PixelImage& source, MaterialParams params);
  static Color32 ApplyToPixel(Color32 c, const MaterialParams& normalized);
};

}  // namespace tessera

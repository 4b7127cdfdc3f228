#pragma once

#include <cstdint>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class PixelDensityCamera;

// The zoom button: six levels that wrap around, kept in the stored preferences.
class UIZoom : public Component {
 public:
  static constexpr const char* kPreference = "ZoomGUI";
  static constexpr std::int32_t kLevels = 6;

  std::int32_t zoomLvl = 0;
  Ref<PixelDensityCamera> pixelDensity;

  void Press();
  void Apply();
  static float PixelsToUnitsFor(std::int32_t level);

 protected:
  void Start() override;
};

}  // namespace tessera

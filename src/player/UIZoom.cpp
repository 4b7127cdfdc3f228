#include "player/UIZoom.hpp"

#include "engine/Game.hpp"
#include "engine/Preferences.hpp"
#include "player/PixelDensityCamera.hpp"

namespace tessera {

float UIZoom::PixelsToUnitsFor(std::int32_t level) { return 75.0f + 5.0f * static_cast<float>(level); }

void UIZoom::Start() {
  // A stored value from an older or edited file may lie outside the levels.
  std::int32_t stored = game().preferences().GetInt(kPreference, 0);
  zoomLvl = stored >= 0 && stored < kLevels ? stored : 0;
  Apply();
}

void UIZoom::Press() {
  zoomLvl = zoomLvl + 1 >= kLevels || zoomLvl < 0 ? 0 : zoomLvl + 1;
  game().preferences().SetInt(kPreference, zoomLvl);
  Apply();
}

void UIZoom::Apply() {
  if (PixelDensityCamera* p = pixelDensity.get()) p->pixelsToUnits = PixelsToUnitsFor(zoomLvl);
}

}  // namespace tessera

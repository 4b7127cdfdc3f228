#pragma once

#include <string>
#include <vector>

#include "engine/Color32.hpp"
#include "engine/Vector3.hpp"

namespace tessera {

// The class-wide values of the network manager, one set per Game: the three colour palettes the
// appearance code reads by index, the accounts being let in and the respawn points.
struct NetworkManagerShared {
  std::vector<Color32> paletteColor1;
  std::vector<Color32> paletteColor2;
  std::vector<Color32> paletteColorSkin;
  std::vector<std::string> accountEntering;
  std::vector<Vector3> respawnPositions;
};

}  // namespace tessera

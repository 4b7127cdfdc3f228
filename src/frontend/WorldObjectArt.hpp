#pragma once

#include <vector>

#include "frontend/ArtGenerator.hpp"

namespace tessera {

// The art of the world objects, in the generator's style: doors, the way out of a dungeon,
// teleporters, the rift's altar and its portal, traps (armed and sprung), the healing area and
// the key. Part of ArtGenerator::Objects().
class WorldObjectArt {
 public:
  static std::vector<GeneratedSprite> Sprites();
  static PixelImage Key();
};

}  // namespace tessera

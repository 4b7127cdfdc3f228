#pragma once

#include <vector>

#include "frontend/ArtGenerator.hpp"

namespace tessera {

// The art of the market's world objects, in the generator's style: a rented stall place, bare
// and with an awning over goods. Part of ArtGenerator::Objects().
class MarketArt {
 public:
  static std::vector<GeneratedSprite> Sprites();
};

}  // namespace tessera

#pragma once

#include <cstdint>

#include "data/ItemReference.hpp"

namespace tessera {

class ContentReader;

// One possible drop of a loot table; how the chance is used is the game server's.
struct ItemDropChance {
  ItemReference item;
  bool probabilityAuto = false;
  float probability = 0.0f;
  std::int32_t amout = 1;  // the field is spelled so in content and code alike

  // Fields "item", "probabilityAuto", "probability", "amout".
  static ItemDropChance Read(ContentReader& reader);
};

}  // namespace tessera

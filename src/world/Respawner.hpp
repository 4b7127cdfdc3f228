#pragma once

#include <cstdint>

#include "engine/Component.hpp"

namespace tessera {

// A place in the scene where dead players of a level band come back: the server's respawn
// rule takes the last one whose band holds the player's level. levelMax -1 = no upper bound.
class Respawner : public Component {
 public:
  std::int32_t levelMin = 0;
  std::int32_t levelMax = -1;

  bool Accepts(std::int32_t level) const { return level >= levelMin && (levelMax < 0 || level <= levelMax); }
};

}  // namespace tessera

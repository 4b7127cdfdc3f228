#pragma once

#include <cstdint>

#include "engine/Vector2.hpp"

namespace tessera {

// A place where dead players of a level range come back; levelMax -1 = no upper bound.
struct RespawnPoint {
  Vector2 position;
  std::int32_t levelMin = 0;
  std::int32_t levelMax = -1;

  bool Accepts(std::int32_t level) const { return level >= levelMin && (levelMax < 0 || level <= levelMax); }
};

}  // namespace tessera

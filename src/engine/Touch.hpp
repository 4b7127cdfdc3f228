#pragma once

#include <cstdint>

#include "engine/Vector2.hpp"

namespace tessera {

// One finger on the screen, in screen pixels from the lower-left corner.
struct Touch {
  enum class Phase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

  std::int32_t fingerId = 0;
  Vector2 position;
  Phase phase = Phase::Began;
};

}  // namespace tessera

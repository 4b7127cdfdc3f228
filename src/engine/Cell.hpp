#pragma once

#include <cmath>
#include <cstdint>

#include "engine/Vector2.hpp"

namespace tessera {

// Integer cell coordinates. Cell (x, y) covers [x, x+1) x [y, y+1) in world units.
struct Cell {
  std::int32_t x = 0;
  std::int32_t y = 0;

  constexpr bool operator==(const Cell&) const = default;

  static Cell Of(Vector2 world) {
    return {static_cast<std::int32_t>(std::floor(world.x)), static_cast<std::int32_t>(std::floor(world.y))};
  }
  constexpr Vector2 center() const { return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}; }
  // Manhattan distance of cell coordinates.
  constexpr std::int32_t distance(Cell o) const {
    return (x > o.x ? x - o.x : o.x - x) + (y > o.y ? y - o.y : o.y - y);
  }
};

struct CellHash {
  std::size_t operator()(Cell c) const noexcept {
    return (static_cast<std::size_t>(static_cast<std::uint32_t>(c.x)) << 32) ^ static_cast<std::uint32_t>(c.y);
  }
};

}  // namespace tessera

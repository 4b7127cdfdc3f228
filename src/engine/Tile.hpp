#pragma once

#include <cstdint>
#include <string>

namespace tessera {

// What one cell of a tile map holds: the tile set's id and the sprite it draws with.
struct Tile {
  std::int32_t id = 0;
  std::string sprite;

  bool operator==(const Tile&) const = default;
};

}  // namespace tessera

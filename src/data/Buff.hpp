#pragma once

#include <cstdint>

namespace tessera {

// An active buff on an entity. Field order is the wire order.
struct Buff {
  std::int32_t hash = 0;         // stable hash of the buff template's name
  std::int32_t level = 0;
  double buffTimeEnd = 0.0;      // network time; -1 = never ends
  std::uint32_t giverEntity = 0; // network id of the giver; 0 = none

  bool operator==(const Buff&) const = default;
};

}  // namespace tessera

#pragma once

#include <cstdint>

#include "data/ItemSlot.hpp"

namespace tessera {

// A mail delivery waiting for the player: an item stack and gold.
struct ItemDelivery {
  ItemSlot itemSlot;
  std::int32_t gold = 0;

  bool operator==(const ItemDelivery&) const = default;
};

}  // namespace tessera

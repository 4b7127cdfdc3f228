#pragma once

#include <cstdint>

#include "data/ItemSlot.hpp"

namespace tessera {

// One mail delivery waiting for the player. Field order is the wire order.
struct ItemDelivery {
  ItemSlot itemSlot;
  std::int32_t gold = 0;
  bool operator==(const ItemDelivery&) const = default;
};

}  // namespace tessera

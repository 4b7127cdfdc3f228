#pragma once

#include <cstdint>

#include "data/Item.hpp"

namespace tessera {

// One offer of a player's merchant stall: the item, how many, and the price in gold and gems.
struct ItemMerchant {
  Item item;
  std::int32_t amount = 0;
  std::int64_t gold = 0;
  std::int64_t coins = 0;

  bool operator==(const ItemMerchant&) const = default;
};

}  // namespace tessera

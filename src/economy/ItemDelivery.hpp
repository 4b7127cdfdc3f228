#pragma once

#include <cstdint>

#include "data/ItemSlot.hpp"

namespace tessera {

// A mail delivery waiting for the player: an item stack (amount 0 for none), gold and gems.
// Gold and gems are 64-bit like every purse they come from, so no proceeds are ever cut; `id`
// names the entry for good, so a tap on a row takes that entry even when others arrived since.
struct ItemDelivery {
  ItemSlot itemSlot;
  std::int64_t gold = 0;
  std::int64_t coins = 0;
  std::int64_t id = 0;

  bool operator==(const ItemDelivery&) const = default;
};

}  // namespace tessera

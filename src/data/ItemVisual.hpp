#pragma once

#include "data/Item.hpp"

namespace tessera {

// One outfit piece a player wears; two visuals are the same piece when their hashes match.
struct ItemVisual {
  Item item;

  bool operator==(const ItemVisual& other) const { return item.hash == other.item.hash; }
};

}  // namespace tessera

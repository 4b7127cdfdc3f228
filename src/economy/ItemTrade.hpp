#pragma once

#include <cstdint>

namespace tessera {

// One entry of a trade offer: an inventory index and how many of that stack.
struct ItemTrade {
  std::int32_t index = 0;
  std::int32_t amount = 0;

  bool operator==(const ItemTrade&) const = default;
};

}  // namespace tessera

#pragma once

#include <cstdint>
#include <string>

#include "data/ItemSlot.hpp"

namespace tessera {

// One auction listing; secondEnd is when it ends, in whole seconds of server time.
struct ItemAuctionHouse {
  std::uint32_t id = 0;
  ItemSlot itemSlot;
  std::uint32_t price = 0;
  std::string owner;
  std::uint32_t secondEnd = 0;

  bool operator==(const ItemAuctionHouse&) const = default;
};

}  // namespace tessera

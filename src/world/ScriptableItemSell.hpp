#pragma once

#include <cstdint>

#include "data/ItemReference.hpp"

namespace tessera {

// One bundle an NPC shop sells: the item and how many come in the bundle.
struct ScriptableItemSell {
  ItemReference item;
  std::int32_t amount = 1;
};

}  // namespace tessera

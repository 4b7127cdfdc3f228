#pragma once

#include "data/ItemReference.hpp"

namespace tessera {

class ContentReader;

// A box prize: an item template and its chance in [0, 1].
struct ScriptableItemAndChance {
  ItemReference item;
  float chance = 0.0f;

  // Fields "item", "chance".
  static ScriptableItemAndChance Read(ContentReader& reader);
};

}  // namespace tessera

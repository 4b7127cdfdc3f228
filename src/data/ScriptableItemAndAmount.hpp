#pragma once

#include <cstdint>

#include "data/ItemReference.hpp"

namespace tessera {

class ContentReader;

// An item template with a rarity and an amount: default items, recipe ingredients.
struct ScriptableItemAndAmount {
  ItemReference item;
  std::int32_t rarety = 0;
  std::int32_t amount = 1;

  // Fields "item", "rarety", "amount".
  static ScriptableItemAndAmount Read(ContentReader& reader);
  void Validate(ContentReader& reader, const std::string& field) const;
};

}  // namespace tessera

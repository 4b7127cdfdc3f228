#pragma once

#include <cstdint>

#include "data/Item.hpp"

namespace tessera {

// An item with an amount; amount 0 is an empty slot whatever the item says.
struct ItemSlot {
  Item item;
  std::int32_t amount = 0;

  ItemSlot() = default;
  ItemSlot(Item item_, std::int32_t amount_) : item(item_), amount(amount_) {}

  bool empty() const { return amount <= 0; }
  // Removes up to n (never below zero); returns what was removed.
  std::int32_t DecreaseAmount(std::int32_t n);
  // Adds up to n without passing maxStack; a slot already above maxStack takes nothing and
  // loses nothing. Returns what was added. Reads maxStack from the catalogue.
  std::int32_t IncreaseAmount(std::int32_t n);
  Color getRaretyColor() const { return item.getRaretyColor(); }

  bool operator==(const ItemSlot& other) const { return amount == other.amount && item == other.item; }
};

}  // namespace tessera

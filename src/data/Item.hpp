#pragma once

#include <cstdint>
#include <string>

#include "engine/Color.hpp"

namespace tessera {

class ScriptableItem;

// One copy of an item: names its catalogue entry by hash and carries what differs between copies.
// The field order is the wire order. The all-zero record is what never-used slots hold.
struct Item {
  std::int32_t hash = 0;
  std::uint8_t linked = 0;  // bound to its owner: no trade, stall or drop
  std::uint32_t level = 0;
  std::uint8_t classAttribution = 0;
  std::uint8_t rarety = 0;  // 0 common .. 4 legendary
  std::int64_t sellPrice = 0;

  // Rarity colours, alpha 0.65.
  static constexpr Color raretyUncommun = {0.0f, 186 / 255.0f, 62 / 255.0f, 0.65f};
  static constexpr Color raretyRare = {60 / 255.0f, 188 / 255.0f, 252 / 255.0f, 0.65f};
  static constexpr Color raretyEpique = {207 / 255.0f, 55 / 255.0f, 230 / 255.0f, 0.65f};
  static constexpr Color raretyLegendary = {1.0f, 187 / 255.0f, 0.0f, 0.65f};

  Item() = default;
  // A new copy: level 1, rarity 0, class 0, not linked, its sell price already computed (a
  // copy whose level and rarity are never set again must not sell for nothing).
  explicit Item(const ScriptableItem& data);

  // Setting level or rarity the way the game does recomputes the sell price; the wire reader
  // writes the fields directly instead.
  void SetLevel(std::uint32_t value);
  void SetRarety(std::uint8_t value);
  void UpdateSellPrice();

  // The template; throws std::out_of_range ("There is no ScriptableItem with hash=...") when the
  // catalogue has none. The pass-through properties fail the same way.
  const ScriptableItem& data() const;
  const std::string& name() const;
  const std::string& itemName() const;
  std::int32_t maxStack() const;
  std::int64_t buyPrice() const;
  std::int64_t itemMallPrice() const;
  bool sellable() const;
  bool tradable() const;
  bool destroyable() const;
  const std::string& image() const;

  Color getRaretyColor() const;
  // Upgrade materials an upgrade costs: (level / 10 + 1) * (rarety + 1), saturated to int32.
  std::int32_t GetOrideconPriceCraft() const;
  // Same template, rarity, level, binding and class; the sell price is not compared.
  bool Equals(const Item& other) const;
  bool operator==(const Item& other) const { return Equals(other); }

  static Color RaretyColor(std::uint8_t rarety);
};

}  // namespace tessera

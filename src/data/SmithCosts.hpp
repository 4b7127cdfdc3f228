#pragma once

#include <cstdint>
#include <string_view>

#include "data/Item.hpp"

namespace tessera {

// What the smith asks before the player commits (fusion and upgrade). Integer arithmetic,
// computed wide and saturated so a high-level copy never shows a negative price.
class SmithCosts {
 public:
  // Materials a rarity fusion needs (the item's GetOrideconPriceCraft).
  static std::int32_t FusionMaterialCount(const Item& copy);
  // sellPrice * m * 3 with m = 1 at rarity 0, else 2 * rarety.
  static std::int64_t UpgradeGoldCost(const Item& copy);
  // level * 24, of the material of the copy's rarity.
  static std::uint32_t UpgradeMaterialCount(const Item& copy);
  // "SoulDust", "EternalEssence", "PrismaticShard", "AbyssCrystal" for rarity 0 to 3; empty
  // for rarity 4 and above, which has no material.
  static std::string_view UpgradeMaterial(std::uint8_t rarety);
};

}  // namespace tessera

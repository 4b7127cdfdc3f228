/*
 * Works out the smith's prices from an item copy's own values, without changing it.
 */
#include "data/SmithCosts.hpp"

#include "data/SaturatingMath.hpp"

namespace tessera {

std::int32_t SmithCosts::FusionMaterialCount(const Item& copy) { return copy.GetOrideconPriceCraft(); }

// Rarity 0 uses 1 because doubling it would make the upgrade free. A sell price of 50 costs 150 at
// rarity 0 and 600 at rarity 2.
std::int64_t SmithCosts::UpgradeGoldCost(const Item& copy) {
  const std::int64_t m = copy.rarety == 0 ? 1 : 2 * static_cast<std::int64_t>(copy.rarety);
  return SaturatingMath::Mul(SaturatingMath::Mul(copy.sellPrice, m), 3);
}

std::uint32_t SmithCosts::UpgradeMaterialCount(const Item& copy) {
  return SaturatingMath::ToUInt32(static_cast<std::int64_t>(copy.level) * 24);
}

std::string_view SmithCosts::UpgradeMaterial(std::uint8_t rarety) {
  switch (rarety) {
    case 0: return "SoulDust";
    case 1: return "EternalEssence";
    case 2: return "PrismaticShard";
    case 3: return "AbyssCrystal";
    default: return {};
  }
}

}  // namespace tessera

/*
 * Answers the smith services' questions from the item or slots passed in, without changing them or
 * keeping state. Eligibility resolves the item's hash to an equipment template; CanFuse adds two
 * counts over the slots to that. The rest derives rarity, time, price and yield by capped
 * arithmetic.
 */
#include "economy/CraftRules.hpp"

#include <algorithm>
#include <cmath>

#include "data/EquipmentItem.hpp"
#include "data/SaturatingMath.hpp"
#include "data/ScriptableItem.hpp"
#include "data/SmithCosts.hpp"

namespace tessera {

namespace {

// Null both for an unknown hash and for a template that is not equipment, since dynamic_cast
// passes null through; one test in the callers covers both.
const EquipmentItem* equipmentOf(const Item& item) {
  return dynamic_cast<const EquipmentItem*>(ScriptableItem::Find(item.hash));
}

}  // namespace

bool CraftRules::Eligible(const Item& item) {
  const EquipmentItem* e = equipmentOf(item);
  return e != nullptr && e->category != "Bag" && item.rarety < kTopRarity;
}

bool CraftRules::Upgradable(const Item& item) {
  const EquipmentItem* e = equipmentOf(item);
  return e != nullptr && e->category != "Bag" && item.rarety < kTopRarity;
}

bool CraftRules::Recyclable(const Item& item) {
  const EquipmentItem* e = equipmentOf(item);
  return e != nullptr && e->category != "Bag";
}

std::int64_t CraftRules::CopiesHeld(const std::vector<ItemSlot>& slots, const Item& item) {
  std::int64_t n = 0;
  for (const ItemSlot& s : slots) {
    if (s.amount > 0 && s.item.Equals(item)) n += s.amount;
  }
  return n;
}

std::int64_t CraftRules::HeldByName(const std::vector<ItemSlot>& slots, std::string_view name) {
  const ScriptableItem* data = ScriptableItem::Find(name);
  if (data == nullptr) return 0;
  std::int64_t n = 0;
  for (const ItemSlot& s : slots) {
    // Only the template hash counts here, so copies that differ in rarity or level add up, unlike
    // in CopiesHeld.
    if (s.amount > 0 && s.item.hash == Item(*data).hash) n += s.amount;
  }
  return n;
}

bool CraftRules::CanFuse(const std::vector<ItemSlot>& slots, const Item& item) {
  return Eligible(item) && CopiesHeld(slots, item) >= kCopies &&
         HeldByName(slots, kFusionMaterial) >= SmithCosts::FusionMaterialCount(item);
}

Item CraftRules::Fused(const Item& item) {
  Item out = item;
  // The sum is computed as int and then capped: 3 becomes 4, and 4 stays 4.
  out.SetRarety(static_cast<std::uint8_t>(std::min<int>(item.rarety + 1, kTopRarity)));
  return out;
}

double CraftRules::CraftSeconds(std::uint8_t resultRarity, bool vip) {
  // Rarities 0 and 1 both take 120 seconds; rarity 4 takes 480, or 240 for VIP.
  const double seconds = 120.0 * std::max<int>(resultRarity, 1);
  return vip ? seconds / 2.0 : seconds;
}

std::int32_t CraftRules::PriceInstantCraft(double remainingSeconds) {
  // Written as a negation so that NaN also returns 0.
  if (!(remainingSeconds > 0.0)) return 0;
  // 900 seconds left cost 4 * 2.5 = 10; 100 seconds give 4.67, cut to 4.
  return SaturatingMath::ToInt32(SaturatingMath::TruncToInt64(4.0 * (1.0 + remainingSeconds / 600.0)));
}

std::string_view CraftRules::RecycleMaterial(const Item& item) {
  return SmithCosts::UpgradeMaterial(std::min<std::uint8_t>(item.rarety, kTopRarity - 1));
}

std::int32_t CraftRules::RecycleAmount(const Item& item) {
  // Level 0 counts as 1, so the least yield is 2 * 1 * 4 = 8; level 5 at rarity 2 gives 6 * 3 * 4
  // = 72. The product is formed in 64 bits and narrowed last.
  return SaturatingMath::ToInt32((static_cast<std::int64_t>(std::max<std::uint32_t>(item.level, 1)) + 1) *
                                 (static_cast<std::int64_t>(item.rarety) + 1) * 4);
}

}  // namespace tessera

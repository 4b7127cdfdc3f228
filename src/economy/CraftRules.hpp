#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "data/ItemSlot.hpp"

namespace tessera {

// The smith services' shared rules, asked by the windows before they send and again by the
// server before it acts: what may be fused, what a fusion and an upgrade need, what a finished
// craft costs to hurry, what recycling gives back.
class CraftRules {
 public:
  static constexpr std::string_view kFusionMaterial = "Oridecon";
  static constexpr std::int32_t kCopies = 3;  // equal copies a fusion takes
  static constexpr std::uint8_t kTopRarity = 4;

  // Equipment that is not a bag, below the top rarity.
  static bool Eligible(const Item& item);
  // Equipment of any rarity below the top one (upgrades of legendary pieces are refused).
  static bool Upgradable(const Item& item);
  static bool Recyclable(const Item& item);
  // Items equal to `item` (template, rarity, level, binding, class) over every slot.
  static std::int64_t CopiesHeld(const std::vector<ItemSlot>& slots, const Item& item);
  static std::int64_t HeldByName(const std::vector<ItemSlot>& slots, std::string_view name);
  // Whether the slots hold the three copies and the material a fusion of `item` needs.
  static bool CanFuse(const std::vector<ItemSlot>& slots, const Item& item);
  // The fused copy: one rarity up, its sell price following.
  static Item Fused(const Item& item);
  // The server's wait for a fusion into `rarity`; VIP players wait half as long.
  static double CraftSeconds(std::uint8_t resultRarity, bool vip);
  // Gems to finish a craft at once: 0 when nothing is left, else trunc(4 * (1 + r / 600)).
  static std::int32_t PriceInstantCraft(double remainingSeconds);
  // What recycling a piece gives: the material of its rarity (the top rarity gives the last).
  static std::string_view RecycleMaterial(const Item& item);
  static std::int32_t RecycleAmount(const Item& item);
};

}  // namespace tessera

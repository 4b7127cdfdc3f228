#pragma once

#include <cstdint>

#include "data/UsableItem.hpp"

namespace tessera {

// Restores health and mana by a roll in [min, max) each.
class PotionItem : public UsableItem {
 public:
  std::int32_t usageHealthMin = 0;
  std::int32_t usageHealthMax = 0;
  std::int32_t usageManaMin = 0;
  std::int32_t usageManaMax = 0;
  std::int32_t usagePetHealth = 0;  // no rule of the player reads it

  static constexpr const char* kPriestHealSkill = "Priest3";

  void Read(ContentReader& reader) override;
  void Use(ItemUser& player, int inventoryIndex) const override;

 private:
  // Whether the potion would be wasted: at full health (unless a Priest, whose heal casts a
  // skill) or at full mana.
  bool WouldBeWasted(const ItemUser& player) const;
};

}  // namespace tessera

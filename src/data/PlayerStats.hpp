#pragma once

#include <cstdint>
#include <span>

#include "data/Experience.hpp"
#include "data/ItemSlot.hpp"

namespace tessera {

// The player's stat overrides, from its experience tracks and what it wears. The player feeds
// its current class, its `experienceSkillList` and its equipment slots. Slots whose item the
// catalogue lacks, or that are not equipment, count for nothing.
class PlayerStats {
 public:
  static constexpr float kBaseCrit = 0.03f;

  // The level of the current class's track; 0 for a class index above 3.
  static std::int32_t ActualClassStat(int currentClass, std::span<const Experience> tracks);
  // Only weapons of the current class's category count; there is no base attack.
  static std::int32_t Attack(int currentClass, std::span<const ItemSlot> equipment);
  // The Defense level plus the armour of the copies that belong to the current class.
  static std::int32_t Armor(int currentClass, std::span<const Experience> tracks,
                            std::span<const ItemSlot> equipment);
  static float Crit(std::span<const ItemSlot> equipment);
  static std::int32_t RegenManaBonus(std::span<const ItemSlot> equipment);
  static std::int32_t RegenHealthBonus(std::span<const ItemSlot> equipment);
  static std::int32_t GetDamageBonus(std::span<const ItemSlot> equipment);
  // The sum of the class weapon's skill-experience fractions (no weapon counts for class 3),
  // truncated to a whole number as the server's rule reads it.
  static std::int32_t SkillXpBonus(int currentClass, std::span<const ItemSlot> equipment);
};

}  // namespace tessera

#pragma once

#include <cstdint>

namespace tessera {

// The strength of an average weapon, armour, hit and monster at level L.
struct ReferenceCurves {
  static std::int32_t getAttackMedium(std::int32_t level);
  static std::int32_t getArmorMedium(std::int32_t level);
  static std::int32_t getDamageMedium(std::int32_t level);
  static std::int32_t getMaxHealth(std::int32_t level);
};

}  // namespace tessera

#pragma once

#include <cstdint>

namespace tessera {

// What a combat number means; one byte on the wire.
enum class DamageType : std::uint8_t {
  Normal = 0,
  Crit = 1,
  Miss = 2,
  Heal = 3,
  HealCrit = 4,
  Experience = 5,
  Mana = 6,
  Stamina = 7,
};

constexpr bool IsValidDamageType(std::uint8_t value) { return value <= 7; }

}  // namespace tessera

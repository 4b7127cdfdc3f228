#pragma once

#include <cstdint>

namespace tessera {

// What kind of piece an equipment template is; one byte.
enum class EquipmentType : std::uint8_t { Equipment = 0, Weapon = 1, Bag = 2 };

// A template grade carried by equipment; no rule reads it.
enum class BonusType : std::uint8_t { None = 0, Critical = 1 };

}  // namespace tessera

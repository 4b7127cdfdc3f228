#pragma once

#include <cstdint>

namespace tessera {

// The experience tracks: the character level and one per class skill line, plus defence.
enum class ExperienceType : std::uint8_t {
  Normal = 0,
  Warrior = 1,
  Archer = 2,
  Mage = 3,
  Defense = 4,
  Priest = 5,
  MAX = 6,
};

inline constexpr int kExperienceTypeCount = static_cast<int>(ExperienceType::MAX);

constexpr bool IsValidExperienceType(std::uint8_t value) { return value < kExperienceTypeCount; }

}  // namespace tessera

#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tessera {

// The four classes one character plays; the index is one byte on the wire.
enum class PlayerClass : std::uint8_t { Warrior = 0, Hunter = 1, Mage = 2, Priest = 3 };

inline constexpr int kClassCount = 4;
inline constexpr int kSkillsPerClass = 3;

inline constexpr std::array<std::string_view, kClassCount> kClassNames = {"Warrior", "Hunter", "Mage", "Priest"};
inline constexpr std::array<std::string_view, kClassCount> kWeaponCategories = {"Sword", "Bow", "Wand", "Mace"};

constexpr bool IsValidClassIndex(int index) { return index >= 0 && index < kClassCount; }
constexpr std::string_view ClassName(int index) { return IsValidClassIndex(index) ? kClassNames[index] : ""; }
constexpr std::string_view WeaponCategory(int index) {
  return IsValidClassIndex(index) ? kWeaponCategories[index] : "";
}
// Class c owns skill slots 3c to 3c + 2.
constexpr int FirstSkillSlot(int classIndex) { return classIndex * kSkillsPerClass; }
constexpr bool SkillSlotBelongsTo(int slot, int classIndex) {
  return IsValidClassIndex(classIndex) && slot >= FirstSkillSlot(classIndex) &&
         slot < FirstSkillSlot(classIndex) + kSkillsPerClass;
}

}  // namespace tessera

#pragma once

#include <span>
#include <string_view>

#include "data/Skill.hpp"

namespace tessera {

// The rules over a player's learned skills (its replicated `skills`, three per class).
// Skills whose template is missing are left as they are.
class SkillCooldowns {
 public:
  // Every skill starts its cooldown at `now`.
  static void ResetCooldowns(std::span<Skill> skills, double now);
  // The skills at even positions (0, 2, 4, ...).
  static void ResetCooldownsBasics(std::span<Skill> skills, double now);
  // The skills named "Mage2", "Warrior2" and "Hunter".
  static void ResetCooldownsSpecial(std::span<Skill> skills, double now);
  // First position whose skill has that name, else -1.
  static int GetSkillIndexByName(std::span<const Skill> skills, std::string_view name);
};

}  // namespace tessera

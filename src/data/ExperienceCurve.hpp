#pragma once

#include <cstdint>

#include "data/ExperienceType.hpp"

namespace tessera {

// How much experience a level needs and what a monster of a level is worth. Levels are unsigned
// 32-bit; every product is computed wide and saturates, so absurd levels give a ceiling, never a
// negative amount.
class ExperienceCurve {
 public:
  // Monsters of level L to kill for one level.
  static std::int64_t GetMonsterToKill(std::uint32_t level);
  // Skill tracks climb more slowly past 40: they use the count of a lower level.
  static std::int64_t GetMonsterToKillSkill(std::uint32_t level);
  static std::int64_t GetMonsterXp(std::uint32_t level);
  // Experience needed to leave level L on the given track.
  static std::int64_t GetExperienceTypeMax(std::uint32_t level, ExperienceType type);
  static float GetProbabilityLoot(std::uint32_t level);
  static std::int64_t GetMonsterToKillLog(std::uint32_t level);
  static std::int64_t GetMonsterToKillLog10(std::uint32_t level);
  // Sums over the levels 0 .. L - 1.
  static std::int64_t GetTotalMonsterToKill(std::uint32_t level);
  static std::int64_t GetTotalGoldEarn(std::uint32_t level);
};

}  // namespace tessera

/*
 * Carries evaluated bonuses from a skill template to whoever applies them. The defaults mean no
 * effect, so a default-constructed value changes nothing.
 */
#pragma once

#include <cstdint>

namespace tessera {

// A forward declaration is enough, as only a pointer is stored.
class ScriptableSkill;

// Every bonus of a bonus template evaluated at one level.
struct BuffBonuses {
  std::int32_t healthMaxBonus = 0;
  std::int32_t manaMaxBonus = 0;
  std::int32_t damageBonus = 0;
  std::int32_t damagePctBonus = 0;
  std::int32_t defenseBonus = 0;
  std::int32_t defensePctBonus = 0;
  std::int32_t attackPctBonus = 0;
  float blockChanceBonus = 0.0f;
  float criticalChanceBonus = 0.0f;
  float healthPercentPerSecondBonus = 0.0f;
  float manaPercentPerSecondBonus = 0.0f;
  std::int32_t healthPerSecondBonus = 0;
  float healthPerSecondBonusStrenghtPct = 0.0f;
  std::int32_t healthMaxPctBonus = 0;
  float speedBonus = 0.0f;
  float bonusXP = 0.0f;
  float bonusDrop = 0.0f;
  float bonusPetXP = 0.0f;
  float bonusGold = 0.0f;
  float bonusSize = 0.0f;
  bool bonusNoPVP = false;
  bool freeze = false;
  bool reflect = false;
  // Null means no skill is cast. The struct does not own the template, and copies share the
  // pointer.
  const ScriptableSkill* castSkillPerSecond = nullptr;
};

}  // namespace tessera

/*
 * Holds the bonus fields of a skill template and evaluates them for a given level. Content loading
 * fills them through Read, Validate checks the skill reference, and BonusesAt returns them as one
 * BuffBonuses.
 */
#pragma once

#include "data/BuffBonuses.hpp"
#include "data/LinearFloat.hpp"
#include "data/LinearInt.hpp"
#include "data/ScriptableSkill.hpp"
#include "data/SkillReference.hpp"

namespace tessera {

// A skill that changes its holder's numbers while it lasts. Curves are read at the buff's level.
class BonusSkill : public ScriptableSkill {
 public:
  LinearInt healthMaxBonus, manaMaxBonus, damageBonus, damagePctBonus, defenseBonus, defensePctBonus,
      attackPctBonus;
  LinearFloat blockChanceBonus, criticalChanceBonus, healthPercentPerSecondBonus, manaPercentPerSecondBonus;
  LinearInt healthPerSecondBonus;
  LinearFloat healthPerSecondBonusStrenghtPct;
  LinearInt healthMaxPctBonus;
  LinearFloat speedBonus;
  // Plain numbers rather than curves, so they are the same at every level.
  float bonusXP = 0.0f, bonusDrop = 0.0f, bonusPetXP = 0.0f, bonusGold = 0.0f, bonusSize = 0.0f;
  bool bonusNoPVP = false, freeze = false, reflect = false;
  // Kept by name and looked up when BonusesAt runs.
  SkillReference castSkillPerSecond;

  void Read(ContentReader& reader) override;
  void Validate(ContentReader& reader) const override;

  BuffBonuses BonusesAt(std::int32_t level) const;
};

}  // namespace tessera

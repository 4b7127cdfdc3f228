/*
 * Adds one buff's bonuses to a running total and turns such a total into a final stat. Integer
 * sums saturate at the 32-bit limits, fractions add up plainly, and flags stay set once any
 * counted buff sets them.
 */
#include "data/BuffStats.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/BuffSkill.hpp"
#include "data/ScriptableSkill.hpp"

namespace tessera {

std::int32_t BuffStats::Apply(std::int32_t base, std::int32_t flat, std::int32_t pct) {
  // Doubles hold the 32-bit sum exactly. Base 100, flat 20 and pct 50 give 120 * 1.5 = 180; a pct
  // below -100 turns a positive sum negative, which the clamp lifts to 0.
  const double raised = (static_cast<double>(base) + flat) * (1.0 + pct / 100.0);
  const double top = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(std::clamp(std::floor(raised), 0.0, top));
}

void BuffStats::Add(BuffBonuses& t, const Buff& buff, double now) {
  // Permanent buffs pass whatever their remaining time says.
  if (!buff.permanent() && buff.BuffTimeRemaining(now) == 0.0f) return;
  const auto* data = dynamic_cast<const BuffSkill*>(ScriptableSkill::Find(buff.hash));
  if (data == nullptr) return;
  const BuffBonuses b = data->BonusesAt(buff.level);
  auto sum = [](std::int32_t a, std::int32_t c) {
    // The sum is formed in 64 bits because signed 32-bit overflow is undefined: 2000000000 +
    // 2000000000 ends at 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + c, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
  };
  t.healthMaxBonus = sum(t.healthMaxBonus, b.healthMaxBonus);
  t.manaMaxBonus = sum(t.manaMaxBonus, b.manaMaxBonus);
  t.damageBonus = sum(t.damageBonus, b.damageBonus);
  t.damagePctBonus = sum(t.damagePctBonus, b.damagePctBonus);
  t.defenseBonus = sum(t.defenseBonus, b.defenseBonus);
  t.defensePctBonus = sum(t.defensePctBonus, b.defensePctBonus);
  t.attackPctBonus = sum(t.attackPctBonus, b.attackPctBonus);
  t.healthPerSecondBonus = sum(t.healthPerSecondBonus, b.healthPerSecondBonus);
  t.healthMaxPctBonus = sum(t.healthMaxPctBonus, b.healthMaxPctBonus);
  t.blockChanceBonus += b.blockChanceBonus;
  t.criticalChanceBonus += b.criticalChanceBonus;
  t.healthPercentPerSecondBonus += b.healthPercentPerSecondBonus;
  t.manaPercentPerSecondBonus += b.manaPercentPerSecondBonus;
  t.healthPerSecondBonusStrenghtPct += b.healthPerSecondBonusStrenghtPct;
  t.speedBonus += b.speedBonus;
  t.bonusXP += b.bonusXP;
  t.bonusDrop += b.bonusDrop;
  t.bonusPetXP += b.bonusPetXP;
  t.bonusGold += b.bonusGold;
  t.bonusSize += b.bonusSize;
  t.bonusNoPVP = t.bonusNoPVP || b.bonusNoPVP;
  t.freeze = t.freeze || b.freeze;
  t.reflect = t.reflect || b.reflect;
  // The first counted buff with such a skill wins, so list order matters here.
  if (t.castSkillPerSecond == nullptr) t.castSkillPerSecond = b.castSkillPerSecond;
}

}  // namespace tessera

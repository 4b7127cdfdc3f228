/*
 * Loads a bonus skill from content and turns it into plain numbers for one level. Read fills the
 * curves, flat values and flags, and keeps the per-second skill only as a name. Validate then
 * checks that name, and BonusesAt evaluates everything into a BuffBonuses, which is how a Buff
 * gets its numbers.
 */
#include "data/BonusSkill.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

// The base fields are read first. The flat values and flags default to 0 and false when absent.
void BonusSkill::Read(ContentReader& r) {
  ScriptableSkill::Read(r);
  healthMaxBonus = LinearInt::Read(r, "healthMaxBonus");
  manaMaxBonus = LinearInt::Read(r, "manaMaxBonus");
  damageBonus = LinearInt::Read(r, "damageBonus");
  damagePctBonus = LinearInt::Read(r, "damagePctBonus");
  defenseBonus = LinearInt::Read(r, "defenseBonus");
  defensePctBonus = LinearInt::Read(r, "defensePctBonus");
  attackPctBonus = LinearInt::Read(r, "attackPctBonus");
  blockChanceBonus = LinearFloat::Read(r, "blockChanceBonus");
  criticalChanceBonus = LinearFloat::Read(r, "criticalChanceBonus");
  healthPercentPerSecondBonus = LinearFloat::Read(r, "healthPercentPerSecondBonus");
  manaPercentPerSecondBonus = LinearFloat::Read(r, "manaPercentPerSecondBonus");
  healthPerSecondBonus = LinearInt::Read(r, "healthPerSecondBonus");
  healthPerSecondBonusStrenghtPct = LinearFloat::Read(r, "healthPerSecondBonusStrenghtPct");
  healthMaxPctBonus = LinearInt::Read(r, "healthMaxPctBonus");
  speedBonus = LinearFloat::Read(r, "speedBonus");
  bonusXP = r.Float("bonusXP", 0.0f);
  bonusDrop = r.Float("bonusDrop", 0.0f);
  bonusPetXP = r.Float("bonusPetXP", 0.0f);
  bonusGold = r.Float("bonusGold", 0.0f);
  bonusSize = r.Float("bonusSize", 0.0f);
  bonusNoPVP = r.Bool("bonusNoPVP", false);
  freeze = r.Bool("freeze", false);
  reflect = r.Bool("reflect", false);
  // Only the name is stored here; the skill it refers to may not be loaded yet, so the check is
  // left to Validate.
  castSkillPerSecond.name = r.String("castSkillPerSecond");
}

// Problems are reported through the reader under the field's own name.
void BonusSkill::Validate(ContentReader& r) const {
  ScriptableSkill::Validate(r);
  castSkillPerSecond.Check(r, "castSkillPerSecond");
}

// Builds a fresh result on each call and changes nothing in the template, so buffs of different
// levels can share one skill. A new bonus has to be added here as well as in Read, or it stays at
// its default in the result.
BuffBonuses BonusSkill::BonusesAt(std::int32_t level) const {
  BuffBonuses b;
  b.healthMaxBonus = healthMaxBonus.Get(level);
  b.manaMaxBonus = manaMaxBonus.Get(level);
  b.damageBonus = damageBonus.Get(level);
  b.damagePctBonus = damagePctBonus.Get(level);
  b.defenseBonus = defenseBonus.Get(level);
  b.defensePctBonus = defensePctBonus.Get(level);
  b.attackPctBonus = attackPctBonus.Get(level);
  b.blockChanceBonus = blockChanceBonus.Get(level);
  b.criticalChanceBonus = criticalChanceBonus.Get(level);
  b.healthPercentPerSecondBonus = healthPercentPerSecondBonus.Get(level);
  b.manaPercentPerSecondBonus = manaPercentPerSecondBonus.Get(level);
  b.healthPerSecondBonus = healthPerSecondBonus.Get(level);
  b.healthPerSecondBonusStrenghtPct = healthPerSecondBonusStrenghtPct.Get(level);
  b.healthMaxPctBonus = healthMaxPctBonus.Get(level);
  b.speedBonus = speedBonus.Get(level);
  // From here on the values do not depend on the level.
  b.bonusXP = bonusXP;
  b.bonusDrop = bonusDrop;
  b.bonusPetXP = bonusPetXP;
  b.bonusGold = bonusGold;
  b.bonusSize = bonusSize;
  b.bonusNoPVP = bonusNoPVP;
  b.freeze = freeze;
  b.reflect = reflect;
  // Resolves the stored name to a template pointer.
  b.castSkillPerSecond = castSkillPerSecond.get();
  return b;
}

}  // namespace tessera

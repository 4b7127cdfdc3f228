/*
 * Pins the numbers of the experience curve: kills per level, experience per kill and the values
 * built from them. A level's maximum is its kill count times 3 * level + 30, so a changed kill
 * count also moves the maxima and the totals. Parts of the calculation run in single precision, so
 * some expected values sit just below the exact product.
 */
#include <gtest/gtest.h>

#include "data/ExperienceCurve.hpp"
#include "data/SaturatingMath.hpp"

namespace tessera {
namespace {

TEST(ExperienceCurve, MonsterToKillTable) {
  const struct { std::uint32_t level; std::int64_t expected; } cases[] = {
      {0, 10}, {1, 10}, {2, 10}, {10, 20}, {40, 310}, {45, 480}, {50, 740}, {51, 762}, {100, 1850},
      // Single precision past 50: 740 * 1.3 is 961.99994 in float (962 in double), 740 * 1.15 is 851.
      {55, 851}, {60, 961}, {70, 1183},
  };
  for (const auto& c : cases) EXPECT_EQ(ExperienceCurve::GetMonsterToKill(c.level), c.expected) << c.level;
}

// The expected values fit counting levels past 40 at half weight, rounded down: 41 gives 40 + 1 /
// 2 = 40, and 50 gives 40 + 10 / 2 = 45.
TEST(ExperienceCurve, SkillTracksUseALowerLevelPastForty) {
  EXPECT_EQ(ExperienceCurve::GetMonsterToKillSkill(39), ExperienceCurve::GetMonsterToKill(39));
  EXPECT_EQ(ExperienceCurve::GetMonsterToKillSkill(41), 310);
  EXPECT_EQ(ExperienceCurve::GetMonsterToKillSkill(41), ExperienceCurve::GetMonsterToKill(40));
  EXPECT_EQ(ExperienceCurve::GetMonsterToKillSkill(50), ExperienceCurve::GetMonsterToKill(45));
}

// Level 1 takes 10 kills of 33 experience, which is 330; the Warrior and Defense tracks need five
// times that, 1650. Level 50 takes 740 kills of 180.
TEST(ExperienceCurve, ExperienceTypeMaxTable) {
  const struct { std::uint32_t level; ExperienceType type; std::int64_t expected; } cases[] = {
      {1, ExperienceType::Normal, 330},
      {1, ExperienceType::Warrior, 1650},
      {1, ExperienceType::Defense, 1650},
      {50, ExperienceType::Normal, 740 * 180},
      {0, ExperienceType::Normal, 300},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExperienceCurve::GetExperienceTypeMax(c.level, c.type), c.expected) << c.level;
  }
}

TEST(ExperienceCurve, ProductIsRoundedToSinglePrecision) {
  // Above 2^24 the exact product is not a float: the maximum is the nearest float, not the integer.
  const std::uint32_t level = 5000;
  const std::int64_t exact = ExperienceCurve::GetMonsterToKill(level) * ExperienceCurve::GetMonsterXp(level);
  // The product is near 1.66 billion, where neighbouring floats are 128 apart, so the exact
  // integer could be off by up to 64.
  const auto asFloat = static_cast<std::int64_t>(static_cast<float>(exact));
  EXPECT_EQ(ExperienceCurve::GetExperienceTypeMax(level, ExperienceType::Normal), asFloat);
}

TEST(ExperienceCurve, HugeLevelsSaturateInsteadOfWrapping) {
  const std::uint32_t top = 0xFFFFFFFFu;
  EXPECT_GT(ExperienceCurve::GetMonsterToKill(top), 0);
  EXPECT_GT(ExperienceCurve::GetExperienceTypeMax(top, ExperienceType::Normal), 0);
  EXPECT_GT(ExperienceCurve::GetExperienceTypeMax(top, ExperienceType::Mage), 0);
  EXPECT_EQ(ExperienceCurve::GetMonsterXp(top), 3LL * top + 30);
  EXPECT_EQ(ExperienceCurve::GetMonsterToKillLog(top), SaturatingMath::kInt64Max);
}

TEST(ExperienceCurve, LootProbabilityAndLogCurves) {
  // Level 1 needs 10 kills, yet 0.05 is expected and not 1 / 10; level 50 does follow the
  // reciprocal of its kill count.
  EXPECT_FLOAT_EQ(ExperienceCurve::GetProbabilityLoot(1), 0.05f);
  EXPECT_FLOAT_EQ(ExperienceCurve::GetProbabilityLoot(50), 1.0f / 740.0f);
  EXPECT_EQ(ExperienceCurve::GetMonsterToKillLog(1), 10);    // ln 1 = 0
  EXPECT_EQ(ExperienceCurve::GetMonsterToKillLog(0), 10);    // anything to the power 0
  EXPECT_EQ(ExperienceCurve::GetMonsterToKillLog10(10), 10 * 1);  // 1.05^10 = 1.63
  // The power is truncated before the factor 10 is applied, so 111.2 gives 1110 and not 1112.
  EXPECT_EQ(ExperienceCurve::GetMonsterToKillLog(30), 10 * 111);   // 1.1701^30 = 111.2
}

TEST(ExperienceCurve, Totals) {
  EXPECT_EQ(ExperienceCurve::GetTotalMonsterToKill(0), 0);
  EXPECT_EQ(ExperienceCurve::GetTotalMonsterToKill(3), 30);
  // The level passed in is excluded: a total for 3 covers levels 0, 1 and 2, and gold weights the
  // kills of a level by its number.
  EXPECT_EQ(ExperienceCurve::GetTotalGoldEarn(3), 0 * 10 + 1 * 10 + 2 * 10);
  std::int64_t sum = 0;
  for (std::uint32_t l = 0; l < 60; ++l) sum += ExperienceCurve::GetMonsterToKill(l);
  EXPECT_EQ(ExperienceCurve::GetTotalMonsterToKill(60), sum);
}

}  // namespace
}  // namespace tessera

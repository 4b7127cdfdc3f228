/*
 * Pins the level formulas for attack, armour, damage, health, mana and experience with tables of
 * inputs and results. The tables concentrate on truncation, on low or negative levels and on the
 * points where integers would overflow.
 */
#include <gtest/gtest.h>

#include "data/EntityStats.hpp"
#include "data/MonsterRewards.hpp"
#include "data/SaturatingMath.hpp"

namespace tessera {
namespace {

TEST(EntityStats, ReferenceProperties) {
  const struct { std::int32_t level, attack, armor; } cases[] = {{0, 15, 0}, {10, 16, 20}, {100, 28, 200}, {1000, 145, 2000}};
  for (const auto& c : cases) {
    EXPECT_EQ(EntityStats::AttackMedium(c.level), c.attack) << c.level;
    EXPECT_EQ(EntityStats::ArmorMedium(c.level), c.armor) << c.level;
  }
  // Armour is twice the level, so the largest level would overflow; the result stays at the int32
  // maximum instead.
  EXPECT_EQ(EntityStats::ArmorMedium(INT32_MAX), INT32_MAX);
}

TEST(EntityStats, DamageMediumTable) {
  const struct { std::int32_t classStat, attack, level, expected; } cases[] = {
      {1, 1, 1, 0},         // A 0.3, B 0.35: truncated to 0
      {10, 50, 20, 72},     // A 60, B 85: 72.5
      {0, 10, 0, 9},        // level 0 still takes one off
      {20, 100, 40, 220},   // A 170, B 270
      {3, 7, 5, 4},         // A 4.3, B 5.35: 4.825
  };
  // The expected damage is the mean of A and B with the fraction cut off: (4.3 + 5.35) / 2 = 4.825
  // gives 4.
  for (const auto& c : cases) {
    EXPECT_EQ(EntityStats::DamageMedium(c.classStat, c.attack, c.level), c.expected)
        << c.classStat << " " << c.attack << " " << c.level;
  }
}

TEST(EntityStats, MaximaAndCrit) {
  EXPECT_EQ(EntityStats::HealthMax(10), 250);
  EXPECT_EQ(EntityStats::ManaMax(10), 200);
  EXPECT_EQ(EntityStats::ManaMaxForLevel(10), 200);
  EXPECT_FLOAT_EQ(EntityStats::MonsterCrit(false), 0.02f);
  EXPECT_FLOAT_EQ(EntityStats::MonsterCrit(true), 0.05f);
}

TEST(MonsterRewards, ExperienceGenericTable) {
  const struct { std::int32_t level; std::int64_t expected; } cases[] = {
      {-5, 10}, {0, 10}, {9, 10}, {10, 20}, {19, 20}, {20, 40}, {100, 10240},
      {310, std::int64_t{10} << 31},  // past 32 bits
      {599, std::int64_t{10} << 59},
      {600, SaturatingMath::kInt64Max},
      {INT32_MAX, SaturatingMath::kInt64Max},
  };
  // Experience starts at 10 and doubles every ten levels. Level 599 gives 10 * 2^59, which still
  // fits 64 bits; level 600 would double past the limit and saturates. Negative levels count as 0.
  for (const auto& c : cases) EXPECT_EQ(MonsterRewards::ExperienceGeneric(c.level), c.expected) << c.level;
}

TEST(MonsterRewards, RewardIgnoresThePlayerLevel) {
  // The reward is three times the generic experience of the second argument: level 10 gives 3 * 20
  // = 60, level -4 gives 3 * 10 = 30.
  EXPECT_EQ(MonsterRewards::RewardExperience(1, 10), 60);
  EXPECT_EQ(MonsterRewards::RewardExperience(99, 10), 60);
  EXPECT_EQ(MonsterRewards::RewardExperience(1, -4), 30);
}

}  // namespace
}  // namespace tessera

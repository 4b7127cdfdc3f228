/*
 * Checks the curves that turn a level into a stat, both the configurable linear and exponential
 * ones and the fixed reference curves. Level 1 stands for the base value, so bonuses apply level -
 * 1 times. Integer curves saturate at the limits of their type, and rounding and float precision
 * are part of the expected results, so moving the arithmetic to double would break some rows.
 */
#include <gtest/gtest.h>

#include <limits>

#include "data/ExponentialFloat.hpp"
#include "data/ExponentialInt.hpp"
#include "data/ExponentialLong.hpp"
#include "data/LinearFloat.hpp"
#include "data/LinearInt.hpp"
#include "data/LinearLong.hpp"
#include "data/ReferenceCurves.hpp"

namespace tessera {
namespace {

constexpr auto kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr auto kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr auto kLongMax = std::numeric_limits<std::int64_t>::max();

TEST(LevelCurves, LinearCurves) {
  struct Case {
    LinearInt curve;
    std::int32_t level;
    std::int32_t expected;
  } cases[] = {
      {{7, 1000}, 1, 7},          // level 1 is the base whatever the bonus
      {{7, 3}, 4, 16},
      {{10, -2}, 6, 0},
      {{5, 2}, 0, 3},             // below the first level the curve runs backwards
      {{0, kIntMax}, 3, kIntMax},  // would wrap: saturates instead
      {{0, kIntMax}, -5, kIntMin},
  };
  // The value is base + bonus * (level - 1): 7 + 3 * 3 = 16 at level 4, and 5 + 2 * -1 = 3 at
  // level 0.
  for (const auto& c : cases) EXPECT_EQ(c.curve.Get(c.level), c.expected) << c.curve.baseValue << " " << c.level;

  EXPECT_EQ((LinearLong{5, 3'000'000'000}.Get(3)), 6'000'000'005);
  EXPECT_EQ((LinearLong{1, kLongMax}.Get(3)), kLongMax);
  EXPECT_EQ((LinearLong{9, -4}.Get(1)), 9);
  EXPECT_FLOAT_EQ((LinearFloat{1.5f, 0.25f}.Get(5)), 2.5f);
  // Compared exactly and not with a tolerance, so the order of the float operations matters.
  EXPECT_EQ((LinearFloat{0.1f, 0.2f}.Get(2)), 0.2f + 0.1f);  // single precision, bonus term first
}

TEST(LevelCurves, ExponentialCurvesRoundHalvesToEven) {
  const ExponentialInt tenByHalf{10, 1.5f};
  const std::int32_t expected[] = {10, 15, 22, 34};  // 22.5 goes to 22, 33.75 to 34
  // The factor is applied level - 1 times, giving 10, 15, 22.5 and 33.75 before rounding. Level 0
  // divides once, which is how 5 becomes 2.5 in the check further down.
  for (int level = 1; level <= 4; ++level) EXPECT_EQ(tenByHalf.Get(level), expected[level - 1]) << level;
  EXPECT_EQ((ExponentialInt{1, 10.0f}.Get(40)), kIntMax);  // 1e39 saturates
  EXPECT_EQ((ExponentialInt{5, 2.0f}.Get(0)), 2);          // 2.5 to even
  // Single precision: 3^19 * 1000 is 1162261467000 exactly, the float product is not.
  EXPECT_EQ((ExponentialLong{1000, 3.0f}.Get(20)), 1'162'261'561'344);
  EXPECT_EQ((ExponentialLong{10, 1.5f}.Get(3)), 22);
  EXPECT_FLOAT_EQ((ExponentialFloat{2.0f, 0.5f}.Get(3)), 0.5f);
}

TEST(ReferenceCurves, MediumValues) {
  struct Case {
    std::int32_t level, attack, armor, damage, health;
  } cases[] = {
      {1, 20, 2, 5, 37},
      {10, 21, 20, 8, 60},
      {20, 22, 40, 12, 90},  // double arithmetic would give damage 13
      {190, 44, 380, 240, 1800},  // double: 241
      {100, 33, 200, 88, 660},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReferenceCurves::getAttackMedium(c.level), c.attack) << c.level;
    EXPECT_EQ(ReferenceCurves::getArmorMedium(c.level), c.armor) << c.level;
    EXPECT_EQ(ReferenceCurves::getDamageMedium(c.level), c.damage) << c.level;
    // In these rows health is 7.5 times the damage, truncated: 5 gives 37.5 and so 37, and 240
    // gives 1800. A damage value that is off by one therefore shifts health as well.
    EXPECT_EQ(ReferenceCurves::getMaxHealth(c.level), c.health) << c.level;
  }
  // Armor is twice the level here, which no longer fits in 32 bits and has to saturate.
  EXPECT_EQ(ReferenceCurves::getArmorMedium(kIntMax), kIntMax);
  EXPECT_EQ(ReferenceCurves::getAttackMedium(kIntMax), 279172896);  // float product of 2^31 and 0.13
}

}  // namespace
}  // namespace tessera

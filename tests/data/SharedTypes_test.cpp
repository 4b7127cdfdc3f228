/*
 * Checks the splitting of money into coins, the helpers for zone bit masks and the skill slots of
 * the player classes.
 */
#include <gtest/gtest.h>

#include "data/GoldAmount.hpp"
#include "data/PlayerClass.hpp"
#include "data/ZoneFlags.hpp"

namespace tessera {
namespace {

TEST(GoldAmount, SplitsIntoGoldSilverBronze) {
  // A silver is 100 bronze and a gold 100 silver: 1234567 = 123 * 10000 + 45 * 100 + 67.
  EXPECT_EQ(GoldAmount::Split(1234567), (GoldAmount{123, 45, 67}));
  EXPECT_EQ(GoldAmount::Split(99), (GoldAmount{0, 0, 99}));
  EXPECT_EQ(GoldAmount::Split(10000), (GoldAmount{1, 0, 0}));
}

TEST(ZoneFlags, MaskHelpers) {
  const std::uint32_t pvpVillage = ToMask(eZoneType::Pvp | eZoneType::Village);
  EXPECT_TRUE(MaskHasFlag(pvpVillage, ToMask(eZoneType::Pvp)));
  // The first mask must hold every bit of the second; Pvp alone lacks Village.
  EXPECT_FALSE(MaskHasFlag(ToMask(eZoneType::Pvp), pvpVillage));
  EXPECT_TRUE(MaskHasNotFlag(ToMask(eZoneType::Pvp), pvpVillage));
  EXPECT_FALSE(MaskHasNotFlag(pvpVillage, ToMask(eZoneType::Pvp)));
  EXPECT_EQ(MaskClearFlag(pvpVillage, ToMask(eZoneType::Pvp)), ToMask(eZoneType::Village));
}

TEST(PlayerClass, SkillSlotsPerClass) {
  // Slots 6 and 8 are accepted for class 2 and 9 is not.
  EXPECT_TRUE(SkillSlotBelongsTo(6, 2));
  EXPECT_TRUE(SkillSlotBelongsTo(8, 2));
  EXPECT_FALSE(SkillSlotBelongsTo(9, 2));
  EXPECT_FALSE(SkillSlotBelongsTo(0, 4));
  EXPECT_EQ(WeaponCategory(1), "Bow");
}

}  // namespace
}  // namespace tessera

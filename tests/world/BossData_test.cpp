#include "world/BossData.hpp"

#include <gtest/gtest.h>

#include "engine/Random.hpp"

namespace tessera {
namespace {

TEST(BossDataTest, NextRespawnIsAWholeSecondWithinTheBoundsAndRearmsTheMessage) {
  Random random(7);
  BossData boss;
  boss.respawnTimerMin = 60;
  boss.respawnTimerMax = 120;
  for (int i = 0; i < 200; ++i) {
    boss.messageSent = true;
    boss.ResetNextRespawn(1000.75, random);
    EXPECT_FALSE(boss.messageSent);
    ASSERT_GE(boss.nextRespawn, 1060);
    ASSERT_LE(boss.nextRespawn, 1119);  // the upper bound is never drawn; .75 is cut
  }
  boss.respawnTimerMin = boss.respawnTimerMax = 0;
  boss.ResetNextRespawn(3.0e12, random);  // past what an int32 of seconds can say
  EXPECT_EQ(boss.nextRespawn, 2147483647);
}

}  // namespace
}  // namespace tessera

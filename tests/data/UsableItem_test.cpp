/*
 * Checks when an item may be used and what using it changes, with the fixture's player recording
 * popups, warps and cooldowns. CanUse weighs the level window and the cooldown of the item's
 * category and reports a level refusal as a popup; Use then starts the cooldown or carries out the
 * warp.
 */
#include <gtest/gtest.h>

#include "ItemFixture.hpp"
#include "data/UsableItem.hpp"
#include "data/WarpItem.hpp"

namespace tessera {
namespace {

using UsableItemRules = testing::ItemFixture;

TEST_F(UsableItemRules, LevelWindowAndCooldown) {
  const auto& warp = Template<UsableItem>("Warp1");  // levels 5 to 20
  Give(0, "Warp1");
  struct Case {
    std::int32_t level;
    bool expected;
    const char* message;
  } cases[] = {
      {4, false, "lvl 5 is required"},
      {5, true, nullptr},
      {20, true, nullptr},
      {21, false, "lvl 20 max required"},
  };
  for (const auto& c : cases) {
    // Popups add up in the fixture, so they are cleared to leave just the message of this case.
    player.localPopups.clear();
    player.level_ = c.level;
    EXPECT_EQ(warp.CanUse(player, 0), c.expected) << c.level;
    EXPECT_EQ(player.localPopups, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
  // Level 10 lies inside the window of 5 to 20, so only the cooldown can refuse from here on.
  player.level_ = 10;
  player.cooldownEnds["Warp1"] = player.time_ + 0.5;  // the category defaults to the entry name
  EXPECT_FALSE(warp.CanUse(player, 0));
  // The cooldown ended 0.5 after the old time, so one second later it is over.
  player.time_ += 1;
  EXPECT_TRUE(warp.CanUse(player, 0));
}

TEST_F(UsableItemRules, RefusalsGoToThePlayersScreenWhenRunningOnTheServer) {
  game.setServerActive(true);
  player.level_ = 1;
  Give(0, "Warp1");
  EXPECT_FALSE(Template<UsableItem>("Warp1").CanUse(player, 0));
  EXPECT_TRUE(player.localPopups.empty());
  // With the server active the same message goes out as a targeted popup, and the local list stays
  // empty.
  EXPECT_EQ(player.targetPopups, std::vector<std::string>{"lvl 5 is required"});
}

TEST_F(UsableItemRules, UseStartsTheSharedCategoryCooldown) {
  Give(0, "Potion1", 3);
  Template<UsableItem>("Potion1").Use(player, 0);
  EXPECT_DOUBLE_EQ(player.cooldownEnds.at("Potion"), player.time_ + 2.0);
  // PotionMana1 shares the "Potion" category, so it now waits too.
  Give(1, "PotionMana1");
  // The clock has not moved since the first potion, so the shared category still has its full 2
  // seconds to run.
  EXPECT_FALSE(Template<UsableItem>("PotionMana1").CanUse(player, 1));
  EXPECT_EQ(Template<UsableItem>("Stamina1").cooldownCategory(), "Stamina1");
}

TEST_F(UsableItemRules, WarpMovesThePlayerClearsTheTargetAndUsesUpTheScroll) {
  Give(0, "Warp1", 2);
  Template<WarpItem>("Warp1").Use(player, 0);
  EXPECT_EQ(player.warps, std::vector<Vector2>{Vector2(12.5f, -3.5f)});
  EXPECT_EQ(player.targetClears, 1);
  // One of the two scrolls is spent, and the rest of the stack stays in its slot.
  EXPECT_EQ(player.inventory[0].amount, 1);
}

}  // namespace
}  // namespace tessera

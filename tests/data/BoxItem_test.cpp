/*
 * Runs boxes, spell books and monster scrolls through Use on a fake player, then reads back what
 * that player recorded: chat lines, popups, added items, spawns and cooldowns. The prize table is
 * checked twice, with fixed draws through PrizeFor and with random draws through Use.
 */
#include <gtest/gtest.h>

#include "ItemFixture.hpp"
#include "data/BoxItem.hpp"
#include "data/LearnSpell.hpp"
#include "data/MonsterScrollItem.hpp"

namespace tessera {
namespace {

using Boxes = testing::ItemFixture;

// The chances stack in list order: Gem covers draws above 0 up to 0.3, Potion1 those above 0.3 up
// to 0.5. A draw of exactly 0 or above 0.5 wins nothing.
TEST_F(Boxes, PrizeIntervalsAreOpenBelowAndClosedAbove) {
  const auto& box = Template<BoxItem>("Box1");  // Gem 0.3, Potion1 0.2
  struct Case {
    float v;
    const char* prize;
  } cases[] = {{0.0f, nullptr}, {0.1f, "Gem"}, {0.3f, "Gem"}, {0.30001f, "Potion1"},
               {0.5f, "Potion1"}, {0.50001f, nullptr}, {1.0f, nullptr}};
  for (const auto& c : cases) {
    const auto* prize = box.PrizeFor(c.v);
    if (c.prize == nullptr) {
      EXPECT_EQ(prize, nullptr) << c.v;
    } else {
      ASSERT_NE(prize, nullptr) << c.v;
      EXPECT_EQ(prize->item.name, c.prize) << c.v;
    }
  }
}

TEST_F(Boxes, HalfOfAllDrawsFindNothingAndEveryDrawSpendsTheCooldown) {
  const auto& box = Template<BoxItem>("Box1");
  int nothing = 0, prizes = 0;
  for (int i = 0; i < 400; ++i) {
    // A new player for each draw keeps cooldown, chat and stack size from carrying over, so the
    // checks below see one use.
    testing::FakeItemUser p;
    p.inventory[0] = ItemSlot(Copy("Box1"), 1);
    box.Use(p, 0);
    EXPECT_TRUE(p.cooldownEnds.contains("Box1"));
    ASSERT_EQ(p.chat.size(), 1u);
    if (p.chat[0] == "Try again to open Small box, nothing found") {
      ++nothing;
      EXPECT_EQ(p.inventory[0].amount, 1);
    } else {
      ++prizes;
      EXPECT_TRUE(p.chat[0] == "You get Gemx1 in Small box" || p.chat[0] == "You get Small potionx1 in Small box")
          << p.chat[0];
      ASSERT_EQ(p.added.size(), 1u);
      EXPECT_EQ(p.added[0].first.level, 1u);
      EXPECT_EQ(p.added[0].first.rarety, 0);
      EXPECT_EQ(p.inventory[0].amount, 0);
      EXPECT_EQ(p.inventoryRefreshes, 1);
    }
  }
  // With a total chance of 0.5, 400 draws give about 200 of each outcome with a standard deviation
  // of 10, so 150 lies five deviations away and random failures are very rare.
  EXPECT_GT(nothing, 150);
  EXPECT_GT(prizes, 150);
}

TEST_F(Boxes, FullBackpackKeepsTheBox) {
  const auto& box = Template<BoxItem>("Box1");
  player.canAdd = false;
  Give(0, "Box1");
  // A draw may find nothing and then shows no popup, so the box is used until a prize meets the
  // full backpack.
  for (int i = 0; i < 50 && player.localPopups.empty(); ++i) box.Use(player, 0);
  EXPECT_EQ(player.localPopups, std::vector<std::string>{"Your backpack is full"});
  EXPECT_EQ(player.inventory[0].amount, 1);
  EXPECT_TRUE(player.added.empty());

  // Zero health must stop Use before it starts a cooldown; the map is cleared first because the
  // draws above filled it.
  player.health_ = 0;
  player.cooldownEnds.clear();
  box.Use(player, 0);
  EXPECT_TRUE(player.cooldownEnds.empty());
}

TEST_F(Boxes, LearnSpellOnlyOnce) {
  const auto& spell = Template<LearnSpell>("Spell1");
  // Two copies, so the second use still has one it could wrongly spend.
  Give(0, "Spell1", 2);
  spell.Use(player, 0);
  EXPECT_TRUE(player.extraSpells[2]);
  EXPECT_EQ(player.inventory[0].amount, 1);
  EXPECT_EQ(player.chat, std::vector<std::string>{"You learn a new spell"});
  spell.Use(player, 0);  // already known: nothing at all, not even a cooldown
  EXPECT_EQ(player.inventory[0].amount, 1);
  EXPECT_EQ(player.chat.size(), 1u);
  EXPECT_TRUE(player.cooldownEnds.empty());
}

TEST_F(Boxes, MonsterScrollSpawnsAroundThePlayer) {
  Give(0, "Scroll1", 1);
  Template<MonsterScrollItem>("Scroll1").Use(player, 0);
  ASSERT_EQ(player.spawned.size(), 3u);  // the entry without a monster is skipped
  for (const auto& [name, at] : player.spawned) {
    EXPECT_EQ(name, "Wolf");
    // The small tolerance absorbs float rounding for a spawn on the edge of the radius of 2.
    EXPECT_LE(Vector2::Distance(at, player.position_), 2.0f + 1e-5f);
  }
  EXPECT_EQ(player.inventory[0].amount, 0);
  EXPECT_EQ(player.inventoryRefreshes, 0);  // this rule never refreshes the inventory
}

}  // namespace
}  // namespace tessera

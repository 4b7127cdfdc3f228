/*
 * Checks buff records and the list operations on them against a small skill catalogue written to a
 * temporary folder. A record holds a name hash, level, end time and giver, while durations,
 * bonuses and flags are looked up in the template by that hash. The catalogue must therefore be
 * loaded before a test asks a record for them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "TempContent.hpp"
#include "data/BuffList.hpp"
#include "data/BuffSkill.hpp"
#include "engine/Game.hpp"

namespace tessera {
namespace {

// Members are destroyed in reverse order and after TearDown, so the catalogue lets go of the
// folder while the folder, the scope and the game still exist.
class BuffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skills_.Write("buffs.json", R"([
      {"name": "Haste", "kind": "BuffSkill", "buffTime": {"baseValue": 10, "bonusPerLevel": 5},
       "speedBonus": {"baseValue": 0.1, "bonusPerLevel": 0.05}, "manaPercentPerSecondBonus": {"baseValue": 0.02}},
      {"name": "Blessing", "kind": "BuffSkill", "buffTime": {"baseValue": -1}, "remainAfterDeath": true},
      {"name": "Ice", "kind": "BuffSkill", "freeze": true},
      {"name": "Slash", "kind": "TargetDamageSkill"}
    ])");
    ScriptableSkill::catalogue().UseFolder(skills_.folder());
  }
  void TearDown() override { ScriptableSkill::catalogue().UseFolder({}); }
  // The name must be one of the BuffSkill entries above: the reference cast throws std::bad_cast
  // for another kind such as Slash.
  static const BuffSkill& Template(const char* name) {
    return dynamic_cast<const BuffSkill&>(*ScriptableSkill::Find(name));
  }

  Game game_;
  Game::Scope scope_{game_};
  testing::TempContent skills_{"skills"};
};

TEST_F(BuffTest, NewBuffTakesItsEndFromTheCurve) {
  // Level 3 adds two steps to the base: 10 + 2 * 5 = 20 seconds, so the end is 100 + 20 = 120, and
  // the speed bonus is 0.1 + 2 * 0.05 = 0.2.
  const Buff haste = Buff::Make(7, Template("Haste"), 3, 100.0);
  EXPECT_EQ(haste.hash, GetStableHashCode("Haste"));
  EXPECT_EQ(haste.level, 3);
  EXPECT_EQ(haste.giverEntity, 7u);
  EXPECT_EQ(haste.buffTimeEnd, 120.0);
  EXPECT_FLOAT_EQ(haste.buffTime(), 20.0f);
  EXPECT_FLOAT_EQ(haste.bonuses().speedBonus, 0.2f);
  EXPECT_EQ(haste.name(), "Haste");
  const Buff blessing = Buff::Make(0, Template("Blessing"), 1, 100.0);
  // A time of -1 marks a permanent buff and is stored as it is, not added to the start time, which
  // would give 99.
  EXPECT_EQ(blessing.buffTimeEnd, -1.0);
  EXPECT_EQ(blessing.BuffTimeRemaining(1e9), -1.0f);
  EXPECT_TRUE(blessing.remainAfterDeath());
  // The default time of a buff template is 60 seconds at every level.
  EXPECT_EQ(Buff::Make(0, Template("Ice"), 9, 5.0).buffTimeEnd, 65.0);
}

// Remaining time is the end minus now, held at 0 once the end has passed: at 60 the result is 0,
// not -10.
TEST_F(BuffTest, RemainingTime) {
  const Buff b{GetStableHashCode("Haste"), 1, 50.0, 0};
  const struct { double now; float expected; } cases[] = {{40.0, 10.0f}, {49.5, 0.5f}, {50.0, 0.0f}, {60.0, 0.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(b.BuffTimeRemaining(c.now), c.expected) << c.now;
}

TEST_F(BuffTest, AddOrRefreshReplacesTheFirstOfTheName) {
  std::vector<Buff> buffs;
  BuffList::AddOrRefreshBuff(buffs, Buff::Make(1, Template("Haste"), 1, 0.0));
  BuffList::AddOrRefreshBuff(buffs, Buff::Make(1, Template("Ice"), 1, 0.0));
  // The second Haste overwrites index 0 in place with its own giver and end, 30 + (10 + 5) = 45,
  // so Ice keeps index 1.
  BuffList::AddOrRefreshBuff(buffs, Buff::Make(2, Template("Haste"), 2, 30.0));
  ASSERT_EQ(buffs.size(), 2u);
  EXPECT_EQ(buffs[0].buffTimeEnd, 45.0);
  EXPECT_EQ(buffs[0].giverEntity, 2u);
  EXPECT_EQ(BuffList::GetBuffIndexByName(buffs, "Ice"), 1);
  EXPECT_EQ(BuffList::GetBuffIndexByName(buffs, "Blessing"), -1);
}

TEST_F(BuffTest, RemoveCleanupAndDeath) {
  const Buff haste{GetStableHashCode("Haste"), 1, 50.0, 0};
  const Buff ice{GetStableHashCode("Ice"), 1, 80.0, 0};
  const Buff blessing{GetStableHashCode("Blessing"), 1, -1.0, 0};
  // No template has this hash, so it shows how the list operations treat a record that cannot be
  // resolved.
  const Buff unknown{1234, 1, 80.0, 0};
  std::vector<Buff> buffs = {haste, ice, haste, blessing, unknown};
  // Both Haste records go, not just the first, and the rest keep their order.
  BuffList::RemoveBuff(buffs, "Haste");
  EXPECT_EQ(buffs, (std::vector<Buff>{ice, blessing, unknown}));

  buffs = {haste, ice, blessing};
  BuffList::CleanupBuffs(buffs, 49.9);
  EXPECT_EQ(buffs.size(), 3u);
  // A buff counts as expired at the very moment it ends: 50.0 removes Haste, 49.9 did not.
  BuffList::CleanupBuffs(buffs, 50.0);
  EXPECT_EQ(buffs, (std::vector<Buff>{ice, blessing}));  // the permanent one stays
  EXPECT_TRUE(BuffList::IsFreeze(buffs));

  buffs = {haste, blessing, unknown, ice};
  // Death keeps Blessing, whose template sets remainAfterDeath. The unresolved record is dropped
  // like an ordinary buff, without an exception.
  BuffList::RemoveOnDeath(buffs);
  EXPECT_EQ(buffs, (std::vector<Buff>{blessing}));
  EXPECT_FALSE(BuffList::IsFreeze(buffs));
}

TEST_F(BuffTest, RecordOfANonBuffTemplateIsUnusable) {
  // Slash is in the catalogue but is no BuffSkill, so finding the hash is not enough for data() to
  // succeed.
  const Buff notABuff{GetStableHashCode("Slash"), 1, 5.0, 0};
  EXPECT_THROW((void)notABuff.data(), std::out_of_range);
}

}  // namespace
}  // namespace tessera

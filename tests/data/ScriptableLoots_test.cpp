/*
 * Checks which loot a level can drop and what upgrading and fusing an item costs. Loot tables
 * refer to items by name and are banded by the minimum level of those items, so the item folder is
 * set before the loot folder. Catalogues and bands are static state, which is why the fixture
 * resets the bands before and after a test. The cost checks work on a bare Item and need no
 * content.
 */
#include <gtest/gtest.h>

#include "TempContent.hpp"
#include "data/ScriptableItem.hpp"
#include "data/ScriptableLoots.hpp"
#include "data/SmithCosts.hpp"
#include "engine/Game.hpp"
#include "engine/StableHash.hpp"

namespace tessera {
namespace {

class LootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    items_.Write("items.json", R"([
      {"name": "Sword27", "kind": "WeaponItem", "minLevel": 27},
      {"name": "Potion3", "kind": "PotionItem", "minLevel": 3},
      {"name": "Potion5", "kind": "PotionItem", "minLevel": 5},
      {"name": "Arrow", "kind": "AmmoItem"}
    ])");
    ScriptableItem::catalogue().UseFolder(items_.folder());
    // The key amout is spelled like the field it fills; a different spelling here would not reach
    // that field.
    loot_.Write("a.json", R"({"name": "Forest", "kind": "ScriptableLoots", "dropChances": [
      {"item": "Potion5", "probability": 0.1}, {"item": "Sword27", "probability": 0.01, "amout": 2}]})");
    loot_.Write("b.json", R"({"name": "Cave", "kind": "ScriptableLoots", "dropChances": [
      {"item": "Arrow"}, {"item": "Potion3", "probabilityAuto": true}]})");
    ScriptableLoots::catalogue().UseFolder(loot_.folder());
    // The bands are derived from the tables, so they are cleared once both folders are set.
    // Otherwise a lookup could answer from the content of an earlier test.
    ScriptableLoots::ResetBands();
  }
  void TearDown() override {
    ScriptableLoots::catalogue().UseFolder({});
    ScriptableItem::catalogue().UseFolder({});
    ScriptableLoots::ResetBands();
  }

  Game game_;
  Game::Scope scope_{game_};
  testing::TempContent items_{"items"};
  testing::TempContent loot_{"loot"};
};

// Bands are ten levels wide. Sword27 has minimum level 27 and so drops for levels 20 to 29,
// including 20, which is below its own minimum. Levels 19 and 30 fall in neighbouring bands that
// hold nothing.
TEST_F(LootTest, BandsByMinimumLevel) {
  for (int level : {20, 25, 29}) {
    const auto* drops = ScriptableLoots::GetDropForLevel(level);
    ASSERT_NE(drops, nullptr) << level;
    ASSERT_EQ(drops->size(), 1u);
    EXPECT_EQ((*drops)[0].item.name, "Sword27");
    EXPECT_EQ((*drops)[0].amout, 2);
  }
  const auto* low = ScriptableLoots::GetDropForLevel(9);
  ASSERT_NE(low, nullptr);
  ASSERT_EQ(low->size(), 2u);  // tables in loading order, entries in table order; no arrow
  EXPECT_EQ((*low)[0].item.name, "Potion5");
  EXPECT_EQ((*low)[1].item.name, "Potion3");
  EXPECT_TRUE((*low)[1].probabilityAuto);
  EXPECT_FALSE(ScriptableLoots::HasDropForLevel(30));
  EXPECT_EQ(ScriptableLoots::GetDropForLevel(19), nullptr);
  // The non-usable entry is reported when the table is loaded.
  EXPECT_TRUE(game_.log().contains("loot/b.json: entry 'Cave': field 'dropChances[0].item': item 'Arrow' is not of kind UsableItem"));
}

// The first three rows fit a gold cost of 3, 6 or 12 times the sell price for rarety 0, 1 and 2,
// and 24 materials per level: 100 * 12 = 1200 and 10 * 24 = 240. In the last row both products
// exceed their types and must stop at the maximum.
TEST(SmithCosts, UpgradeAndFusionTable) {
  const struct {
    std::uint32_t level;
    std::uint8_t rarety;
    std::int64_t sellPrice;
    std::int64_t gold;
    std::uint32_t materials;
    std::int32_t fusion;
  } cases[] = {
      {10, 2, 100, 1200, 240, 6},
      {1, 0, 15, 45, 24, 1},
      {25, 1, 10, 60, 600, 6},
      {0xFFFFFFFFu, 3, INT64_MAX / 2, INT64_MAX, 0xFFFFFFFFu, 0},  // saturates, never wraps
  };
  for (const auto& c : cases) {
    Item copy;
    copy.level = c.level;
    copy.rarety = c.rarety;
    copy.sellPrice = c.sellPrice;
    EXPECT_EQ(SmithCosts::UpgradeGoldCost(copy), c.gold) << c.level;
    EXPECT_EQ(SmithCosts::UpgradeMaterialCount(copy), c.materials) << c.level;
    // The last row's fusion value of 0 is a filler; this condition keeps it from being compared.
    if (c.level < 1000) {
      EXPECT_EQ(SmithCosts::FusionMaterialCount(copy), c.fusion) << c.level;
    }
  }
  // Rareties 0 to 3 each have a material of their own; the row for 4 probes the first value past
  // them.
  const struct { std::uint8_t rarety; const char* name; } materials[] = {
      {0, "SoulDust"}, {1, "EternalEssence"}, {2, "PrismaticShard"}, {3, "AbyssCrystal"}, {4, ""}};
  for (const auto& m : materials) EXPECT_EQ(SmithCosts::UpgradeMaterial(m.rarety), m.name);
}

}  // namespace
}  // namespace tessera

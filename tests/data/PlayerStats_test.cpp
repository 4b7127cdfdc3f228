/*
 * Checks the player stats that are derived from worn gear and experience tracks. A class index
 * selects the weapon category and the track that count, while bonuses such as crit or regeneration
 * are summed over the gear whatever the class. Worn slots carry just a template hash, so a
 * catalogue has to be loaded before a stat can be read from them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TempContent.hpp"
#include "data/PlayerStats.hpp"
#include "data/ScriptableItem.hpp"
#include "engine/StableHash.hpp"

namespace tessera {
namespace {

// Loads a small gear catalogue of its own before a test and points the static catalogue at an
// empty folder path afterwards, so later tests do not see this gear.
class PlayerStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content_.Write("gear.json", R"([
      {"name": "Mace", "kind": "WeaponItem", "equipmentType": "Weapon", "category": "Mace", "data0": 40},
      {"name": "Sword", "kind": "WeaponItem", "equipmentType": "Weapon", "category": "Sword", "data0": 30,
       "skillXpBonus": 0.6},
      {"name": "Sword2", "kind": "WeaponItem", "equipmentType": "Weapon", "category": "Sword", "data0": 5,
       "skillXpBonus": 0.5},
      {"name": "Chest", "kind": "EquipmentItem", "category": "Chest", "critPercent": 0.05, "regenMana": 2,
       "regenHealth": 3, "damageBonus": 4},
      {"name": "Potion", "kind": "PotionItem"}
    ])");
    ScriptableItem::catalogue().UseFolder(content_.folder());
  }
  void TearDown() override { ScriptableItem::catalogue().UseFolder({}); }

  static ItemSlot Slot(const char* name, std::uint8_t classAttribution = 0, std::uint8_t rarety = 0,
                       std::int32_t amount = 1) {
    Item item;
    // Builds the item from the hash without looking up a template, which is what allows a slot for
    // a name the catalogue does not have.
    item.hash = GetStableHashCode(name);
    item.level = 1;
    item.classAttribution = classAttribution;
    item.rarety = rarety;
    return {item, amount};
  }

  testing::TempContent content_;
};

TEST_F(PlayerStatsTest, AttackCountsOnlyTheClassWeapon) {
  const std::vector<ItemSlot> worn = {Slot("Mace"), Slot("Sword")};
  EXPECT_EQ(PlayerStats::Attack(3, worn), 40);   // a Priest counts its Mace, not the Sword
  EXPECT_EQ(PlayerStats::Attack(0, worn), 30);
  EXPECT_EQ(PlayerStats::Attack(1, worn), 0);    // no bow: no base value
  EXPECT_EQ(PlayerStats::Attack(4, worn), 0);
  // The last argument is the amount: a slot with zero copies still holds the Mace's hash but must
  // not count.
  const std::vector<ItemSlot> emptyMace = {Slot("Mace", 0, 0, 0)};
  EXPECT_EQ(PlayerStats::Attack(3, emptyMace), 0);
}

TEST_F(PlayerStatsTest, ArmorCountsDefenseAndTheClassCopies) {
  std::vector<Experience> tracks(6);
  tracks[4] = {7, 0};
  // A level 1 chest of rarity 2 gives 2 + max(1, trunc(0.28 * 6)) = 3.
  const std::vector<ItemSlot> worn = {Slot("Chest", 2, 2), Slot("Chest", 1, 0), Slot("Potion", 2)};
  // Index 4 is the Defense track and adds its level, 7. Just the chest attributed to the asked
  // class adds to it, and the potion with attribution 2 gives nothing.
  EXPECT_EQ(PlayerStats::Armor(2, tracks, worn), 7 + 3);
  EXPECT_EQ(PlayerStats::Armor(1, tracks, worn), 7 + 1);
  EXPECT_EQ(PlayerStats::Armor(0, tracks, worn), 7);
}

TEST_F(PlayerStatsTest, SumsOverEveryWornPiece) {
  const std::vector<ItemSlot> worn = {Slot("Chest", 0, 1), Slot("Chest", 3, 0), Slot("Mace"),
                                      Slot("Unknown")};
  // Starts from a base of 0.03. Rarity 1 lifts the first chest from 0.05 to 0.06, and in the same
  // way adds one point to its mana, health and damage bonuses. The Mace and the unknown item add
  // nothing.
  EXPECT_FLOAT_EQ(PlayerStats::Crit(worn), 0.03f + 0.06f + 0.05f);
  EXPECT_EQ(PlayerStats::RegenManaBonus(worn), 3 + 2);
  EXPECT_EQ(PlayerStats::RegenHealthBonus(worn), 4 + 3);
  EXPECT_EQ(PlayerStats::GetDamageBonus(worn), 5 + 4);
  EXPECT_FLOAT_EQ(PlayerStats::Crit({}), 0.03f);
}

TEST_F(PlayerStatsTest, ActualClassStatAndSkillXp) {
  std::vector<Experience> tracks(6);
  tracks[5] = {12, 0};
  tracks[2] = {4, 0};
  // Class 3 reads index 5 and class 1 reads index 2, because the Defense track at index 4 lies
  // between the class tracks. An unknown class gives 0.
  EXPECT_EQ(PlayerStats::ActualClassStat(3, tracks), 12);
  EXPECT_EQ(PlayerStats::ActualClassStat(1, tracks), 4);
  EXPECT_EQ(PlayerStats::ActualClassStat(4, tracks), 0);
  const std::vector<ItemSlot> worn = {Slot("Sword"), Slot("Sword2")};
  // The sum is truncated, not its parts; truncating 0.6 and 0.5 one by one would give 0.
  EXPECT_EQ(PlayerStats::SkillXpBonus(0, worn), 1);  // 0.6 + 0.5, truncated
  EXPECT_EQ(PlayerStats::SkillXpBonus(3, worn), 0);
}

}  // namespace
}  // namespace tessera

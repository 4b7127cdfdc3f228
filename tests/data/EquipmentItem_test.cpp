/*
 * Checks equippable items from their numbers to their use. The first tests compute armour, attack
 * and other bonuses from category, rarity and level, then compare the tooltip built from them. The
 * later ones give a fake player a row of equipment slots and follow a piece through slot search,
 * the CanUse checks and Use, which records a swap of inventory index and slot index.
 */
#include <gtest/gtest.h>

#include "ItemFixture.hpp"
#include "data/EquipmentItem.hpp"

namespace tessera {
namespace {

using Equipment = testing::ItemFixture;

// n is twice the sum of level, rarity and elite level. Armour is the category weight times n,
// truncated and raised to at least 1, plus the rarity. Chest at rarity 2 and level 10: n = 2 * (10
// + 2) = 24, 0.28 * 24 = 6.72, so 6 + 2 = 8.
TEST_F(Equipment, ArmourFromCategoryWeightLevelAndRarity) {
  struct Case {
    const char* category;
    std::uint8_t rarety;
    std::uint32_t level;
    std::uint8_t elite;
    std::int32_t expected;
  } cases[] = {
      {"Chest", 0, 1, 0, 1},   // max(1, trunc(0.56))
      {"Chest", 2, 10, 0, 8},  // n = 24, trunc(6.72) = 6
      {"Chest", 0, 10, 5, 8},  // elite levels count: n = 30, trunc(8.4)
      {"Legs", 1, 20, 0, 9},
      {"Shield", 0, 5, 0, 2},
      {"Head", 4, 40, 0, 17},  // n = 88, 0.15 * 88 = 13.2
      {"Foot", 0, 1, 0, 1},
      {"Belt", 3, 30, 0, 10},
      {"Hand", 0, 25, 0, 5},
      {"Hand2", 0, 25, 0, 5},
      {"hand", 2, 25, 0, 3},   // case-sensitive: weight 0, so max(1, 0) plus rarity
      {"Ring", 0, 1, 0, 1},
  };
  for (const auto& c : cases) {
    EquipmentItem piece;
    piece.category = c.category;
    piece.eliteItem = c.elite;
    EXPECT_EQ(piece.GetArmorBonus(c.rarety, c.level), c.expected) << c.category << " " << c.level;
  }
  // noArmor wins over the category: even the minimum of 1 and the rarity are left out.
  EquipmentItem noArmor;
  noArmor.category = "Chest";
  noArmor.noArmor = true;
  EXPECT_EQ(noArmor.GetArmorBonus(4, 50), 0);
  EXPECT_EQ(Template<EquipmentItem>("Sword1").GetArmorBonus(4, 50), 0);  // weapons give no armour
  EXPECT_FLOAT_EQ(EquipmentItem::CategoryHeavy("Chest"), 0.28f);
  // A category without a weight gives 0, which is why such pieces end up with the minimum armour
  // plus rarity.
  EXPECT_EQ(EquipmentItem::CategoryHeavy("Necklace"), 0.0f);
}

TEST_F(Equipment, AttackAndOtherBonuses) {
  const auto& sword = Template<EquipmentItem>("Sword1");
  EXPECT_EQ(sword.GetAttackBonus(0, 1), 20);
  EXPECT_EQ(sword.GetAttackBonus(3, 100), 39);  // 33 + 2 * 3
  EXPECT_EQ(sword.GetAttackBonus(0, 0xFFFFFFFFu), 279172896);  // level saturates to int32 instead of going negative
  EXPECT_EQ(Template<EquipmentItem>("Sword40").GetAttackBonus(4, 90), 40);
  EXPECT_EQ(Template<EquipmentItem>("Chest1").GetAttackBonus(4, 90), 0);

  const auto& ring = Template<EquipmentItem>("Ring1");
  // Each rarity step adds 0.01 to critical chance: 0.06 at rarity 1, as the tooltip test shows,
  // and 0.07 at rarity 2. Regeneration and damage grow by 1 per step.
  EXPECT_FLOAT_EQ(ring.GetCriticalBonus(2, 1), 0.07f);
  EXPECT_FLOAT_EQ(ring.GetSpeedBonus(1, 1), 0.11f);
  EXPECT_FLOAT_EQ(ring.GetSkillXpBonus(4, 1), 0.15f);  // rarity does not add
  EXPECT_EQ(ring.GetRegenManaBonus(2, 1), 5);
  EXPECT_EQ(ring.GetRegenHealthBonus(2, 1), 6);
  EXPECT_EQ(ring.GetDamageBonus(2, 1), 4);
  const auto& chest = Template<EquipmentItem>("Chest1");
  // Rarity raises a bonus the piece has but creates none: Chest1 stays at zero even at rarity 4.
  EXPECT_EQ(chest.GetCriticalBonus(4, 1), 0.0f);
  EXPECT_EQ(chest.GetSpeedBonus(4, 1), 0.0f);
  EXPECT_EQ(chest.GetRegenManaBonus(4, 1), 0);
  EXPECT_EQ(chest.GetDamageBonus(4, 1), 0);
}

// The level line appears above level 1, and zero bonuses get no line. The class line shows for
// Chest1 and for the boots below, but not for swords, bags or rings; a class number without a
// name, such as 9, leaves the text after "Class: " empty. A bag's capacity ends without a line
// break.
TEST_F(Equipment, TooltipText) {
  struct Case {
    const char* name;
    std::uint8_t rarety;
    std::uint32_t level;
    std::uint8_t cls;
    const char* expected;
  } cases[] = {
      {"Chest1", 2, 10, 3, "Level: 10\nClass: Priest\nArmor: 8\n"},
      {"Chest1", 0, 1, 0, "Class: Warrior\nArmor: 1\n"},
      {"Chest1", 0, 1, 9, "Class: \nArmor: 1\n"},
      {"Sword1", 0, 1, 2, "Attack: 20\n"},
      {"Sword40", 4, 50, 1, "Level: 50\nAttack: 40\n"},
      {"Bag1", 3, 2, 1, "Level: 2\nCapacity: 8"},
      {"Bag1", 0, 1, 1, "Capacity: 8"},
      {"Ring1", 1, 3, 2,
       "Level: 3\nArmor: 2\nCrit: +6%\nRegen health: +5\nRegen mana: +4\nSpeed: +11\nDamage: +3\nSkill: +15%\n"},
  };
  // The ring's armour of 2 follows the armour rule: its category has no weight, so the minimum 1
  // plus rarity 1.
  for (const auto& c : cases)
    EXPECT_EQ(Template<EquipmentItem>(c.name).GetToolTip(c.rarety, c.level, c.cls), c.expected) << c.name;

  EquipmentItem odd;
  odd.category = "Necklace";
  odd.noArmor = true;
  odd.critPercent = 0.0123f;
  odd.skillXpBonus = 0.3333333f;
  // Percentages keep their decimals, up to seven significant digits, instead of being rounded to
  // whole numbers.
  EXPECT_EQ(odd.GetToolTip(0, 1, 0), "Crit: +1.23%\nSkill: +33.33333%\n");
  // Single precision: 0.29f * 100 rounds to 29 as a float; a double product would truncate to 28.
  EquipmentItem boots;
  boots.category = "Foot";
  boots.speed = 0.29f;
  EXPECT_EQ(boots.GetToolTip(0, 1, 1), "Class: Hunter\nArmor: 1\nSpeed: +29\n");
}

// Adds a fixed row of equipment slots to the item fixture; the slot numbers expected in these
// tests are positions in it.
class EquipmentUse : public testing::ItemFixture {
 protected:
  void SetUp() override {
    ItemFixture::SetUp();
    // Each pair is a category and a class, with -1 open to any class. Slot 1 takes Warrior chests,
    // slot 2 any chest, slot 3 swords of class 1 and slot 4 bags. The order matters, because the
    // search returns the first match.
    player.equipment = {{"Head", -1}, {"Chest", 0}, {"Chest", -1}, {"Sword", 1}, {"Bag", -1}, {"", -1}};
  }
};

// A slot with a class needs both the copy and the player to be of that class. A Sword1 copy of
// class 1 fits slot 3 for a class 1 player, but a class 0 player gets -1 with the same copy.
TEST_F(EquipmentUse, FindsTheFirstSlotThatTakesTheCopyAndItsClass) {
  struct Case {
    const char* name;
    std::uint8_t copyClass;
    int playerClass;
    int expected;
  } cases[] = {
      {"Chest1", 0, 0, 1},
      {"Chest1", 1, 0, 2},  // the Warrior chest slot refuses a Hunter copy; the any-class slot takes it
      {"Chest1", 1, 1, 2},
      {"Sword1", 1, 1, 3},
      {"Sword1", 1, 0, -1},  // a class slot needs the player to play that class
      {"Sword1", 0, 0, -1},
      {"Ring1", 0, 0, -1},   // no slot of its category
  };
  for (const auto& c : cases) {
    Give(0, c.name);
    player.inventory[0].item.classAttribution = c.copyClass;
    player.class_ = c.playerClass;
    EXPECT_EQ(Template<EquipmentItem>(c.name).FindEquipableSlotFor(player, 0), c.expected) << c.name;
  }
  // A slot index past the six slots, or an inventory index where no piece was given, yields false
  // instead of reading out of bounds.
  EXPECT_FALSE(Template<EquipmentItem>("Chest1").CanEquip(player, 0, 99));
  EXPECT_FALSE(Template<EquipmentItem>("Chest1").CanEquip(player, 7, 1));
}

TEST_F(EquipmentUse, CanUseChecksLevelBagSizeAndCooldown) {
  const auto& chest = Template<EquipmentItem>("Chest1");
  // The required level belongs to the copy in the inventory, here 5, not to the template, so a
  // player at level 4 is refused with a popup.
  player.inventory[0] = ItemSlot(Copy("Chest1", 5), 1);
  player.level_ = 4;
  EXPECT_FALSE(chest.CanUse(player, 0));
  EXPECT_EQ(player.localPopups, std::vector<std::string>{"lvl 5 is required"});
  player.level_ = 5;
  EXPECT_TRUE(chest.CanUse(player, 0));
  // An end time in the future blocks use even though level and slot now fit.
  player.cooldownEnds["Chest1"] = player.time_ + 3;
  EXPECT_FALSE(chest.CanUse(player, 0));

  const auto& bag = Template<EquipmentItem>("Bag1");
  Give(1, "Bag1");
  EXPECT_TRUE(bag.CanUse(player, 1));
  player.inventorySize_ = 8;  // a bag no bigger than the inventory is refused without a word
  EXPECT_FALSE(bag.CanUse(player, 1));
  // The single popup is still the one from the level check.
  EXPECT_EQ(player.localPopups.size(), 1u);
  EXPECT_FALSE(chest.CanUse(player, 42));
}

TEST_F(EquipmentUse, UseSwapsIntoTheSlotAndGrowsTheInventory) {
  const auto& bag = Template<EquipmentItem>("Bag1");
  Give(2, "Bag1");
  // The fake player does not work out its size from the bag, so the new size is set beforehand;
  // Use then has to grow the inventory list to match it.
  player.inventorySize_ = 12;  // what the player has once the bag is worn
  bag.Use(player, 2);
  // Inventory index 2 is swapped with equipment slot 4, the bag slot.
  EXPECT_EQ(player.swaps, (std::vector<std::pair<int, int>>{{2, 4}}));
  EXPECT_EQ(player.inventory.size(), 12u);

  Give(0, "Ring1");
  Template<EquipmentItem>("Ring1").Use(player, 0);
  // The count is still 1 from the bag: with no slot for a ring, Use swaps nothing.
  EXPECT_EQ(player.swaps.size(), 1u);  // nowhere to wear it
}

TEST_F(EquipmentUse, APieceWithACooldownStillEquipsAndStartsIt) {
  EquipmentItem helmet;
  helmet.setCachedName("Chest1");  // the fixture's chest, so the copy resolves
  helmet.category = "Chest";
  helmet.cooldown = 5.0f;
  Give(0, "Chest1");
  helmet.Use(player, 0);
  // The copy goes to slot 1, the first chest slot, as for a class 0 copy and player in the slot
  // search above.
  EXPECT_EQ(player.swaps, (std::vector<std::pair<int, int>>{{0, 1}}));
  // The cooldown is stored under the item's name and runs from the current time, so it ends 5
  // seconds later.
  EXPECT_DOUBLE_EQ(player.cooldownEnds.at("Chest1"), player.time_ + 5.0);
}

}  // namespace
}  // namespace tessera

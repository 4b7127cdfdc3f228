/*
 * Checks the real item content instead of files written by a test: it must load without errors,
 * hold the entries that are needed by name and use the expected kinds. The fixture selects the
 * default folder and loads it before a test body runs. Editing the content can therefore make
 * these tests fail without any change to the code.
 */
#include <gtest/gtest.h>

#include <set>
#include <typeinfo>

#include "data/AmmoItem.hpp"
#include "data/BoxItem.hpp"
#include "data/ContentPaths.hpp"
#include "data/EquipmentItem.hpp"
#include "data/LearnSpell.hpp"
#include "data/MonsterScrollItem.hpp"
#include "data/PotionItem.hpp"
#include "data/PotionStamina.hpp"
#include "data/ScriptableItem.hpp"
#include "data/VisualEquipmentItem.hpp"
#include "data/WarpItem.hpp"
#include "data/WeaponItem.hpp"
#include "engine/Game.hpp"

namespace tessera {
namespace {

class ShippedItems : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty path selects the default folder. The next line confirms this and, as a fatal check
    // in SetUp, keeps the test body from running on other content.
    ScriptableItem::catalogue().UseFolder({});
    ASSERT_EQ(ScriptableItem::catalogue().folder(), ContentRoot() / "items");
    (void)ScriptableItem::dict();
  }
  template <class K>
  static bool Is(const char* name) {
    // Casting a null pointer gives null, so a missing name yields false just like a wrong kind.
    // Classes derived from K count as K.
    return dynamic_cast<const K*>(ScriptableItem::Find(name)) != nullptr;
  }
  Game game{GameOptions{"shipped-items"}};
  Game::Scope scope{game};
};

TEST_F(ShippedItems, LoadWithoutErrors) {
  const auto& errors = ScriptableItem::catalogue().errors();
  // The first error is read only when the check fails, so an empty list is no problem here.
  EXPECT_TRUE(errors.empty()) << errors.size() << " errors, first: " << errors.front();
  EXPECT_TRUE(ScriptableItem::catalogue().built());
  for (const ScriptableItem* item : ScriptableItem::catalogue().all()) {
    EXPECT_FALSE(item->image.empty()) << item->name();
    EXPECT_FALSE(item->itemName.empty()) << item->name();
  }
}

TEST_F(ShippedItems, HoldTheEntriesTheRulesNameAndEveryKind) {
  for (const char* n : {"Potion1", "Potion2", "Potion3", "PotionMana1", "PotionMana2", "PotionMana3"}) {
    // This must stop the test on failure, because the next line dereferences the same cast.
    ASSERT_TRUE(Is<PotionItem>(n)) << n;
    EXPECT_EQ(dynamic_cast<const PotionItem*>(ScriptableItem::Find(n))->cooldownCategory(), "Potion") << n;
  }
  for (const char* n : {"HeadBody1", "HeadBody2", "Hunter1", "Mage1", "Warrior1", "Priest1", "Hunter2", "Mage2",
                        "Warrior2", "Priest2"})
    EXPECT_TRUE(Is<VisualEquipmentItem>(n)) << n;
  for (const char* n : {"SoulDust", "EternalEssence", "PrismaticShard", "AbyssCrystal", "Gold", "Stamina"})
    EXPECT_NE(ScriptableItem::Find(n), nullptr) << n;
  EXPECT_TRUE(Is<AmmoItem>("Arrow"));
  EXPECT_TRUE(Is<PotionStamina>("StaminaPotion1"));
  EXPECT_TRUE(Is<BoxItem>("PotionBox"));
  EXPECT_TRUE(Is<WarpItem>("WarpVillage"));
  EXPECT_TRUE(Is<LearnSpell>("SpellScroll1"));
  EXPECT_TRUE(Is<MonsterScrollItem>("MonsterScroll"));

  std::set<std::string> weaponCategories, armourCategories, kinds;
  for (const ScriptableItem* item : ScriptableItem::catalogue().all()) {
    // typeid needs the object, not the pointer, to yield the actual class. The name strings differ
    // between compilers and serve only to count distinct kinds.
    const ScriptableItem& entry = *item;
    kinds.insert(typeid(entry).name());
    // A weapon is taken by this branch, so its category doesn't reach the armour set.
    if (const auto* w = dynamic_cast<const WeaponItem*>(item)) {
      weaponCategories.insert(w->category);
      EXPECT_EQ(w->equipmentType, EquipmentType::Weapon) << w->name();
      if (w->category == "Bow") {
        // A bow fails here if its ammunition is missing or is an item of another kind.
        EXPECT_NE(w->requiredAmmo.as<AmmoItem>(), nullptr) << w->name();
      }
    } else if (const auto* e = dynamic_cast<const EquipmentItem*>(item)) {
      armourCategories.insert(e->category);
    }
  }
  // Weapon categories must match exactly, so a new one has to be added here. The armour loop below
  // asks only that its categories occur and accepts others.
  EXPECT_EQ(weaponCategories, (std::set<std::string>{"Sword", "Bow", "Wand", "Mace"}));
  for (const char* c : {"Head", "Chest", "Legs", "Foot", "Hand", "Hand2", "Belt", "Shield", "Necklace", "Ring", "Bag"})
    EXPECT_TRUE(armourCategories.contains(c)) << c;
  // The count is exact too: content that uses a further item class requires a higher number.
  EXPECT_EQ(kinds.size(), 20u);  // every kind but the bare UsableItem
}

}  // namespace
}  // namespace tessera

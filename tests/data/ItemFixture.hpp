/*
 * Sets up what item tests share: a catalogue loaded from JSON in a scratch folder, a current Game
 * and a fake player. SetUp writes the file and points the static catalogue at its folder, and the
 * helpers then look templates up by name. Because the catalogue is reached through static
 * functions it outlasts a single test, so TearDown switches it to an empty folder path.
 */
#pragma once

#include <gtest/gtest.h>

#include "FakeItemUser.hpp"
#include "TempContent.hpp"
#include "data/Item.hpp"
#include "data/ScriptableItem.hpp"
#include "engine/Game.hpp"

namespace tessera::testing {

// A small item catalogue in a scratch folder, a current Game and a fake player.
class ItemFixture : public ::testing::Test {
 protected:
  // Expected values in the tests are worked out from these numbers. Gem, for example, lists a
  // sellPrice of 50, yet a copy is expected to sell for 3, a third of its buyPrice.
  static constexpr const char* kItems = R"([
    {"name": "Chest1", "kind": "EquipmentItem", "category": "Chest", "maxStack": 1},
    {"name": "Sword1", "kind": "WeaponItem", "category": "Sword", "equipmentType": "Weapon"},
    {"name": "Sword40", "kind": "WeaponItem", "category": "Sword", "equipmentType": "Weapon", "data0": 40},
    {"name": "Ring1", "kind": "EquipmentItem", "category": "Ring", "critPercent": 0.05, "regenMana": 3,
     "speed": 0.1, "skillXpBonus": 0.15, "damageBonus": 2, "regenHealth": 4},
    {"name": "Bag1", "kind": "EquipmentItem", "category": "Bag", "equipmentType": "Bag", "bagSize": 8},
    {"name": "Potion1", "kind": "PotionItem", "itemName": "Small potion", "buyPrice": 2, "maxStack": 10,
     "usageHealthMin": 20, "usageHealthMax": 30, "cooldown": 2, "cooldownCategory": "Potion"},
    {"name": "PotionMana1", "kind": "PotionItem", "buyPrice": 30, "maxStack": 10,
     "usageManaMin": 20, "usageManaMax": 21, "cooldown": 1, "cooldownCategory": "Potion"},
    {"name": "Stamina1", "kind": "PotionStamina", "maxStack": 10},
    {"name": "Gem", "kind": "ScriptableItem", "itemName": "Gem", "buyPrice": 9, "sellPrice": 50, "maxStack": 99},
    {"name": "Box1", "kind": "BoxItem", "itemName": "Small box", "cooldown": 1,
     "listItemChance": [{"item": "Gem", "chance": 0.3}, {"item": "Potion1", "chance": 0.2}]},
    {"name": "Spell1", "kind": "LearnSpell", "spellExtra": 2, "cooldown": 5},
    {"name": "Scroll1", "kind": "MonsterScrollItem", "maxStack": 5,
     "spawns": [{"monster": "Wolf", "amount": 3, "distanceMultiplier": 2}, {"monster": "", "amount": 4}]},
    {"name": "Warp1", "kind": "WarpItem", "position": [12.5, -3.5], "minLevel": 5, "maxLevel": 20}
  ])";

  void SetUp() override {
    // The file has to exist before UseFolder is pointed at the folder.
    content.Write("items.json", kItems);
    ScriptableItem::catalogue().UseFolder(content.folder());
    // A failed ASSERT in SetUp keeps the test body from running, so the helpers do not dereference
    // templates that failed to load.
    ASSERT_FALSE(ScriptableItem::dict().empty());
    ASSERT_TRUE(ScriptableItem::catalogue().errors().empty()) << ScriptableItem::catalogue().errors()[0];
  }
  // Runs before the members are destroyed, so the catalogue is switched away while content still
  // exists.
  void TearDown() override { ScriptableItem::catalogue().UseFolder({}); }

  static Item Copy(const char* name, std::uint32_t level = 1, std::uint8_t rarety = 0) {
    Item item(*ScriptableItem::Find(name));
    // The setters also refresh the sell price, which writing the fields would not: Chest1 goes
    // from 15 to 210 at level 10 and rarity 4.
    item.SetLevel(level);
    item.SetRarety(rarety);
    return item;
  }
  template <class K>
  static const K& Template(const char* name) {
    // Casting to a reference throws std::bad_cast when the entry is of another kind; the name
    // itself must be in the catalogue.
    return dynamic_cast<const K&>(*ScriptableItem::Find(name));
  }
  // Puts `amount` copies of the item in inventory slot `index` of the fake player.
  void Give(int index, const char* name, std::int32_t amount = 1) {
    // Replaces whatever the slot held; at() throws for an index outside the player's slots.
    player.inventory.at(static_cast<std::size_t>(index)) = ItemSlot(Copy(name), amount);
  }

  TempContent content;
  // Declared before scope, which is built from it. Members are destroyed in reverse order, so the
  // scope ends while the game is still alive.
  Game game{GameOptions{"items-test"}};
  Game::Scope scope{game};
  FakeItemUser player;
};

}  // namespace tessera::testing

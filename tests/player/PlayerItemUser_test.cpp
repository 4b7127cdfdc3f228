/*
 * Checks how PlayerItemUser adds and compacts inventory items, applies a potion, and tracks
 * cooldowns, bag capacity and extra spells for a player. Tests that change the inventory close the
 * user's scope before reading the player's list, because the assertions are about what has been
 * written back by then. Items made here go into ScriptableItem's shared catalogue, so they carry
 * names of their own.
 */
#include "player/PlayerItemUser.hpp"

#include <gtest/gtest.h>

#include "PlayerFixture.hpp"
#include "data/EquipmentItem.hpp"
#include "data/PotionItem.hpp"
#include "data/ScriptableItem.hpp"

namespace tessera {
namespace {

using testing::SoloPlayer;

// The function-local static registers the herb on the first call and returns the same Item
// afterwards, so tests can call it in any order. Equal minimum and maximum healing takes chance
// out of the result.
const Item& Stackable() {
  static const Item item = [] {
    auto t = std::make_unique<PotionItem>();
    t->setCachedName("ItemUserTestHerb");
    t->maxStack = 5;
    t->usageHealthMin = 20;
    t->usageHealthMax = 20;
    ScriptableItem::catalogue().Add(std::move(t));
    return Item(*ScriptableItem::Find("ItemUserTestHerb"));
  }();
  return item;
}

std::vector<std::int32_t> Amounts(const Player& p) {
  std::vector<std::int32_t> out;
  for (const ItemSlot& s : p.inventory) out.push_back(s.amount);
  return out;
}

TEST(PlayerItemUser, AddingTopsUpStacksThenFillsEmptySlotsOrChangesNothing) {
  SoloPlayer solo;
  Player& p = solo.player();
  p.equipment.Add(ItemSlot(Item(*ScriptableItem::Find("Bag1")), 1));
  p.inventory.Add(ItemSlot(Stackable(), 3));
  p.inventory.Add(ItemSlot());
  p.inventory.Add(ItemSlot());
  {
    PlayerItemUser user(p);
    // The first stack has room for 2 and the two empty slots for 5 apiece, 12 in all. A request
    // for 13 therefore fails whole, and the following 8 splits as 2 + 5 + 1.
    EXPECT_FALSE(user.InventoryCanAdd(Stackable(), 13));
    EXPECT_FALSE(user.InventoryAdd(Stackable(), 13));
    EXPECT_TRUE(user.InventoryAdd(Stackable(), 8));
  }
  EXPECT_EQ(Amounts(p), (std::vector<std::int32_t>{5, 5, 1})) << "written back to the replicated list";
  p.equipment.Set(0, ItemSlot());
  EXPECT_FALSE(PlayerItemUser(p).InventoryCanAdd(Stackable(), 1)) << "without a bag there is no room";
  Item unknown;
  unknown.hash = 999;
  PlayerItemUser user(p);
  EXPECT_FALSE(user.InventoryCanAdd(unknown, 1)) << "an unknown item has no stack size";
}

TEST(PlayerItemUser, CompactionMovesOccupiedSlotsForwardInOrder) {
  SoloPlayer solo;
  Player& p = solo.player();
  // The zero-amount slots still carry the herb's hash, which lets the last assertion tell a kept
  // record from a cleared one.
  for (std::int32_t amount : {1, 0, 2, 0, 0, 4}) p.inventory.Add(ItemSlot(Stackable(), amount));
  {
    PlayerItemUser user(p);
    user.UpdateInventorySlots();
  }
  EXPECT_EQ(Amounts(p), (std::vector<std::int32_t>{1, 2, 4, 0, 0, 0}));
  EXPECT_EQ(p.inventory[5].item.hash, Stackable().hash) << "an emptied slot keeps its record";
}

TEST(PlayerItemUser, UsingAPotionHealsAndTheEmptiedSlotIsReplicated) {
  SoloPlayer solo;
  Player& p = solo.player();
  p.inventory.Add(ItemSlot(Stackable(), 1));
  p.setHealth(10);
  {
    PlayerItemUser user(p);
    ASSERT_TRUE(dynamic_cast<const UsableItem&>(Stackable().data()).CanUse(user, 0));
    dynamic_cast<const UsableItem&>(Stackable().data()).Use(user, 0);
  }
  EXPECT_EQ(p.health(), 30);
  EXPECT_EQ(p.inventory[0].amount, 0);
}

TEST(PlayerItemUser, CooldownsBagsAndExtraSpells) {
  SoloPlayer solo;
  Player& p = solo.player();
  PlayerItemUser user(p);
  EXPECT_EQ(user.GetItemCooldown("Potion"), 0.0f);
  user.SetItemCooldown("Potion", 5.0f);
  EXPECT_FLOAT_EQ(user.GetItemCooldown("Potion"), 5.0f);
  solo.game().Frame(6.0);
  EXPECT_EQ(user.GetItemCooldown("Potion"), 0.0f);

  auto bag = std::make_unique<EquipmentItem>();
  bag->setCachedName("ItemUserTestBag");
  bag->bagSize = 12;
  ScriptableItem::catalogue().Add(std::move(bag));
  EXPECT_EQ(user.inventorySize(), 0) << "no base size";
  p.equipment.Add(ItemSlot(Item(*ScriptableItem::Find("ItemUserTestBag")), 1));
  // A slot with amount 0 counts as empty even though it names a bag, so the size is 12 and not 24.
  p.equipment.Add(ItemSlot(Item(*ScriptableItem::Find("ItemUserTestBag")), 0));
  EXPECT_EQ(user.inventorySize(), 12);

  // Learning spell 2 grows the list to three entries, indices 0 to 2, and leaves index 0
  // unlearned.
  user.LearnExtraSpell(2);
  EXPECT_TRUE(user.HasExtraSpell(2));
  EXPECT_FALSE(user.HasExtraSpell(0));
  EXPECT_EQ(solo.owner().spellExtra.size(), 3u);
  user.LearnExtraSpell(9);
  EXPECT_EQ(solo.owner().spellExtra.size(), 3u) << "no such class";
}

TEST(PlayerItemUser, EquippingIsTheServersOnly) {
  SoloPlayer solo(false);
  PlayerItemUser user(solo.player());
  user.SwapInventoryEquip(0, 0);
  EXPECT_TRUE(solo.game().log().contains(
      "[Server] function 'System.Void Player::SwapInventoryEquip(System.Int32,System.Int32)' called when server was not active"));
}

}  // namespace
}  // namespace tessera

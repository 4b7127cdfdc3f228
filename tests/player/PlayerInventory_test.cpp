/*
 * Checks the rules for moving, splitting, merging, using, equipping and looting items on the
 * server's side. Carrier prepares a player with a bag and a list of items, and each call goes
 * through a PlayerInventory made for that player. The rules work on the player's own inventory and
 * equipment lists, so the tests read the outcome there. A refused command returns false and must
 * leave the lists as they were.
 */
#include "player/PlayerInventory.hpp"

#include <gtest/gtest.h>

#include "PlayerFixture.hpp"
#include "data/EquipmentItem.hpp"
#include "data/ScriptableItem.hpp"
#include "player/EquipmentLayout.hpp"

namespace tessera {
namespace {

using testing::SoloPlayer;

// The name must exist in the item data, since the lookup is dereferenced unchecked. The second
// argument is the class the piece is made for: 0 for the Warrior, 1 for the Hunter.
Item Shipped(const char* name, std::uint8_t cls = 0) {
  Item item(*ScriptableItem::Find(std::string_view(name)));
  item.classAttribution = cls;
  return item;
}

constexpr int kBagSlot = 11;

// A level-20 player on the server with the small bag (24 slots) and the given items in front.
struct Carrier {
  SoloPlayer solo;
  Player& p = solo.player();
  // The equipment list is filled with empty slots first, because Set needs an existing entry. The
  // items are padded with empty slots to 24, or cut to that number, which is what the small bag
  // holds.
  explicit Carrier(std::vector<ItemSlot> items) {
    p.setLevel(20);
    for (int i = 0; i < EquipmentLayout::kSlotCount; ++i) p.equipment.Add(ItemSlot());
    p.equipment.Set(kBagSlot, ItemSlot(Shipped("Bag1"), 1));
    items.resize(24);
    for (const ItemSlot& s : items) p.inventory.Add(s);
  }
  // A new object for each call is fine, as the changes are kept in the player and not in the
  // rules.
  PlayerInventory rules() { return PlayerInventory(p); }
  std::int32_t amount(int i) const { return p.inventory[static_cast<std::size_t>(i)].amount; }
  std::string name(int i) const {
    const ItemSlot& s = p.inventory[static_cast<std::size_t>(i)];
    return s.amount > 0 ? s.item.name() : "-";
  }
  std::string worn(int slot) const {
    const ItemSlot& s = p.equipment[static_cast<std::size_t>(slot)];
    return s.amount > 0 ? s.item.name() : "-";
  }
};

TEST(PlayerInventory, EveryCommandIsRefusedOutsideTheAllowedStates) {
  for (const char* state : {"TRADING", "STUNNED", "DEAD", "CRAFTING"}) {
    Carrier c({ItemSlot(Shipped("Potion1"), 5), ItemSlot(Shipped("Sword1"), 1), ItemSlot(Shipped("Potion1"), 2)});
    // Health stays at 10 even in the DEAD state, so the state itself must cause the refusal, and a
    // potion that worked would show in the health.
    c.p.setHealth(10);
    c.p.setState(state);
    const std::vector<ItemSlot> before = c.p.inventory.items();
    PlayerInventory r = c.rules();
    EXPECT_FALSE(r.Swap(0, 3)) << state;
    EXPECT_FALSE(r.Split(0, 3, 2)) << state;
    EXPECT_FALSE(r.Merge(2, 0)) << state;
    EXPECT_FALSE(r.UseItem(0)) << state;
    EXPECT_FALSE(r.UseItemByName("Potion1")) << state << ": by name passes the same checks";
    EXPECT_FALSE(r.UseItem(1)) << state << ": no equipping either";
    EXPECT_FALSE(r.SwapInventoryEquip(1, 7)) << state;
    EXPECT_FALSE(r.Unequip(kBagSlot)) << state;
    EXPECT_FALSE(r.Sort()) << state;
    EXPECT_EQ(c.p.inventory.items(), before) << state;
    EXPECT_EQ(c.p.health(), 10) << state;
  }
}

TEST(PlayerInventory, IndexesAndAmountsOutOfRangeChangeNothing) {
  Carrier c({ItemSlot(Shipped("Potion1"), 5)});
  // The list now has 25 entries while the bag opens 24, so index 24 exists but is still refused.
  c.p.inventory.Add(ItemSlot(Shipped("Potion1"), 3));  // slot 24: beyond what the bag holds
  PlayerInventory r = c.rules();
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"swap past the list", r.Swap(0, 99)},
      {"swap from negative", r.Swap(-1, 0)},
      {"swap beyond the bag", r.Swap(0, 24)},
      {"split all", r.Split(0, 1, 5)},
      {"split zero", r.Split(0, 1, 0)},
      {"split negative", r.Split(0, 1, -3)},
      {"split beyond the bag", r.Split(24, 1, 1)},
      {"merge past the list", r.Merge(0, 1000)},
      {"use past the list", r.UseItem(7777)},
      {"use negative", r.UseItem(-1)},
      {"use an empty slot", r.UseItem(3)},
      {"equip into no slot", r.SwapInventoryEquip(0, 36)},
      {"unequip past the list", r.Unequip(-4)},
      {"unequip an empty slot", r.Unequip(0)},
  };
  for (const Case& k : cases) EXPECT_FALSE(k.ok) << k.name;
  EXPECT_EQ(c.amount(0), 5);
  EXPECT_EQ(c.amount(24), 3);
  // Slot 1 is the first empty one, so the 5 potions become 3 in slot 0 and 2 in slot 1.
  EXPECT_TRUE(r.Split(0, -1, 2)) << "-1 takes the first empty slot";
  EXPECT_EQ(c.amount(0), 3);
  EXPECT_EQ(c.amount(1), 2);
}

TEST(PlayerInventory, PiecesGoIntoTheSlotOfTheirClassOnly) {
  // The two bows differ only in the class they are made for, which separates the check on the
  // class from the check on the kind of item.
  Carrier c({ItemSlot(Shipped("Sword1", 0), 1), ItemSlot(Shipped("Bow1", 1), 1), ItemSlot(Shipped("Bow1", 0), 1),
             ItemSlot(Shipped("Head1", 0), 1)});
  EXPECT_TRUE(c.rules().UseItem(0));
  EXPECT_EQ(c.worn(7), "Sword1") << "the Warrior's weapon slot";
  EXPECT_FALSE(c.rules().UseItem(1)) << "a Hunter's bow while playing the Warrior";
  EXPECT_FALSE(c.rules().SwapInventoryEquip(2, 19)) << "a bow made for the Warrior fits no Hunter slot";
  EXPECT_FALSE(c.rules().SwapInventoryEquip(3, 7)) << "a helmet is not a weapon";
  c.p.currentClass.set(1);
  // The same call failed above; only the class being played has changed since.
  EXPECT_TRUE(c.rules().UseItem(1));
  EXPECT_EQ(c.worn(19), "Bow1") << "the Hunter's weapon slot";
  EXPECT_EQ(c.worn(7), "Sword1") << "the Warrior keeps its sword";
  EXPECT_EQ(PlayerInventory::GetEquipmentCategoryIndex(c.p, "Bow"), 19);
  // The Hunter is being played and wears a bow in slot 19, yet the sword in slot 7 is found first.
  EXPECT_EQ(PlayerInventory::GetEquippedWeaponCategory(c.p), "Sword") << "the first weapon worn";
}

TEST(PlayerInventory, LevelAndCooldownChecksHoldForUseByName) {
  Carrier c({ItemSlot(Shipped("Potion3"), 2), ItemSlot(Shipped("Potion1"), 2), ItemSlot(Shipped("PotionMana1"), 2)});
  // Low health and mana leave the potions something to restore.
  c.p.setHealth(1);
  c.p.setMana(1);
  EXPECT_FALSE(c.rules().UseItemByName("Potion3")) << "level 35 is required";
  EXPECT_EQ(c.amount(0), 2);
  EXPECT_FALSE(c.rules().UseItemByName("NoSuchPotion"));
  EXPECT_TRUE(c.rules().UseItemByName("Potion1"));
  EXPECT_EQ(c.amount(1), 1);
  EXPECT_FALSE(c.rules().UseItemByName("PotionMana1")) << "one cooldown category for every potion";
  // Letting 1.5 s pass ends the cooldown shared by the potions, so the mana potion refused a
  // moment ago now works.
  c.solo.game().Frame(1.5);
  EXPECT_TRUE(c.rules().UseItemByName("PotionMana1"));
  c.p.setHealth(0);
  EXPECT_FALSE(c.rules().UseItemByName("Potion1")) << "not while dead";
}

// The small bag holds 24 slots and the larger one 32. Changing bags must never leave an item at an
// index the new bag does not reach.
TEST(PlayerInventory, ABagComesOffOnlyWhileNothingLiesBeyondTheSizeLeft) {
  Carrier c({ItemSlot(Shipped("Potion1"), 5), ItemSlot(Shipped("Bag2"), 1)});
  EXPECT_FALSE(c.rules().Unequip(kBagSlot)) << "without the bag no slot is left to hold it";
  // The larger bag goes on; the smaller one comes back into the inventory.
  EXPECT_TRUE(c.rules().UseItem(1));
  EXPECT_EQ(c.worn(kBagSlot), "Bag2");
  EXPECT_EQ(c.p.inventory.size(), 32u);
  EXPECT_EQ(PlayerInventory::InventorySize(c.p), 32);
  // Moves the potions to slot 30, which the larger bag has and the smaller one does not. Once they
  // are back in slot 0 the same change of bags is accepted.
  EXPECT_TRUE(c.rules().Swap(0, 30));
  EXPECT_FALSE(c.rules().SwapInventoryEquip(1, kBagSlot)) << "slot 30 would lie beyond the small bag";
  EXPECT_EQ(c.worn(kBagSlot), "Bag2");
  EXPECT_TRUE(c.rules().Swap(30, 0));
  EXPECT_TRUE(c.rules().SwapInventoryEquip(1, kBagSlot));
  EXPECT_EQ(c.worn(kBagSlot), "Bag1");

  Carrier none({});
  // The list still has its 24 entries, but without a bag none of them may be used.
  none.p.equipment.Set(kBagSlot, ItemSlot());
  EXPECT_EQ(PlayerInventory::UsableSlots(none.p), 0) << "no bag, no inventory";
  EXPECT_FALSE(none.rules().Swap(0, 1));
}

TEST(PlayerInventory, UnequippingNeedsAnEmptySlot) {
  std::vector<ItemSlot> full(24, ItemSlot(Shipped("Potion1"), 1));
  Carrier c(full);
  c.p.equipment.Set(0, ItemSlot(Shipped("Head1"), 1));
  EXPECT_FALSE(c.rules().Unequip(0));
  EXPECT_EQ(c.worn(0), "Head1");
  // Frees exactly one slot, so the helmet can only go there.
  c.p.inventory.Set(5, ItemSlot());
  EXPECT_TRUE(c.rules().Unequip(0));
  EXPECT_EQ(c.name(5), "Head1");
  EXPECT_EQ(c.worn(0), "-");
}

TEST(PlayerInventory, SortMergeAndEquipmentMerges) {
  // The 150 and 100 arrows make 250, which sorting turns into a full stack of 200 and a rest of
  // 50. The empty slot in the middle moves behind the items.
  Carrier c({ItemSlot(Shipped("Oridecon"), 1), ItemSlot(), ItemSlot(Shipped("Arrow"), 150), ItemSlot(Shipped("Potion1"), 4),
             ItemSlot(Shipped("Arrow"), 100)});
  EXPECT_TRUE(c.rules().Sort());
  EXPECT_EQ((std::vector<std::string>{c.name(0), c.name(1), c.name(2), c.name(3), c.name(4)}),
            (std::vector<std::string>{"Potion1", "Oridecon", "Arrow", "Arrow", "-"}));
  EXPECT_EQ(c.amount(2), 200) << "merged up to the stack limit";
  EXPECT_EQ(c.amount(3), 50);
  EXPECT_FALSE(c.rules().Sort()) << "a sorted inventory stays as it is";
  // Ammunition kept in a shared slot merges both ways, only into a stack with room.
  c.p.equipment.Set(9, ItemSlot(Shipped("Arrow"), 10));
  EXPECT_TRUE(c.rules().MergeInventoryEquip(3, 9));
  EXPECT_EQ(c.p.equipment[9].amount, 60);
  EXPECT_EQ(c.amount(3), 0);
  EXPECT_FALSE(c.rules().MergeEquipInventory(9, 2)) << "the stack in slot 2 is full";
  EXPECT_FALSE(c.rules().MergeEquipInventory(9, 3)) << "an empty slot is no merge";
  EXPECT_FALSE(c.rules().MergeEquipInventory(9, 1)) << "another item";
}

// The killer is recognised by net id, so this test needs a spawned player and monster instead of a
// Carrier. The conditions are put right one at a time, so each refusal has its own cause until the
// loot is finally taken.
TEST(PlayerInventory, LootGoesToTheKillerNextToTheDeadMonsterAsAWholeStack) {
  testing::PlayerWorld world;
  Game::Scope scope(world.server());
  Player& p = *world.serverPlayer();
  for (int i = 0; i < EquipmentLayout::kSlotCount; ++i) p.equipment.Add(ItemSlot());
  p.equipment.Set(kBagSlot, ItemSlot(Shipped("Bag1"), 1));
  // Every slot but the first is filled with another item, so there is room for one stack only.
  for (int i = 0; i < 24; ++i) p.inventory.Add(ItemSlot(Shipped("Oridecon"), 1));
  p.inventory.Set(0, ItemSlot());
  auto& monster = world.SpawnCreature(true, {3.5f, 0.5f});
  monster.inventory.Add(ItemSlot(Shipped("Potion1"), 4));
  monster.inventory.Add(ItemSlot(Shipped("Arrow"), 5));
  p.setTarget(&monster);
  PlayerInventory rules(p);
  EXPECT_FALSE(rules.TakeLoot(0)) << "the monster still lives";
  monster.setHealth(0);
  monster.killerNetID = p.netIdentity()->netId() + 1;
  EXPECT_FALSE(rules.TakeLoot(0)) << "someone else killed it";
  monster.killerNetID = p.netIdentity()->netId();
  // This is 30 units from the player; the place it is moved back to is 3 units away.
  monster.transform().setPosition({30.5f, 0.5f, 0.0f});
  EXPECT_FALSE(rules.TakeLoot(0)) << "out of reach";
  monster.transform().setPosition({3.5f, 0.5f, 0.0f});
  EXPECT_FALSE(rules.TakeLoot(2)) << "no such loot slot";
  EXPECT_FALSE(rules.TakeLoot(-1));
  EXPECT_TRUE(rules.TakeLoot(0));
  EXPECT_EQ(p.inventory[0].item.name(), "Potion1");
  EXPECT_EQ(p.inventory[0].amount, 4);
  EXPECT_EQ(monster.inventory[0].amount, 0);
  EXPECT_FALSE(rules.TakeLoot(0)) << "taken already";
  // The potions took the only free slot. The arrows stay with the monster as a whole stack, none
  // of them moved or lost.
  EXPECT_FALSE(rules.TakeLoot(1)) << "no room for the arrows: nothing happens";
  EXPECT_EQ(monster.inventory[1].amount, 5);
}

}  // namespace
}  // namespace tessera

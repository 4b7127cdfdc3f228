// The bank rules on a player: moves both ways with every amount checked, the compaction and the
// sort, on a player with the small bag (24 slots) and a bank of a chosen size.
#include "economy/PlayerBank.hpp"

#include <gtest/gtest.h>

#include "PlayerFixture.hpp"
#include "data/ScriptableItem.hpp"
#include "player/EquipmentLayout.hpp"

namespace tessera {
namespace {

using testing::SoloPlayer;

// Index in the equipment list at which the fixture puts on Bag1.
constexpr int kBagSlot = 11;

Item Shipped(const char* name) { return Item(*ScriptableItem::Find(std::string_view(name))); }
ItemSlot Stack(const char* name, std::int32_t amount) { return ItemSlot(Shipped(name), amount); }

// Builds a player whose equipment, inventory and bank are filled in the order the rules need, and
// prints slot lists as short text for comparison.
struct Banker {
  SoloPlayer solo;
  // Bound to the player inside solo, so solo has to be declared before it.
  Player& p = solo.player();
  Banker(std::vector<ItemSlot> inventory, std::vector<ItemSlot> bank, std::int32_t size = 10) {
    // Set replaces an entry that exists, so the list gets all its slots before the bag is put on.
    for (int i = 0; i < EquipmentLayout::kSlotCount; ++i) p.equipment.Add(ItemSlot());
    p.equipment.Set(kBagSlot, Stack("Bag1", 1));
    // Pads with empty slots up to the bag's size; a longer list would be cut to 24.
    inventory.resize(24);
    for (const ItemSlot& s : inventory) p.inventory.Add(s);
    solo.owner().inventoryBankSize.set(size);
    for (const ItemSlot& s : bank) solo.owner().inventoryBank.Add(s);
    // Runs after the size is set and the stacks are in, and pads the bank to inventoryBankSize: 5
    // stacks with size 6 gain one empty slot.
    PlayerBank(p).EnsureSize();
  }
  // Made anew for each call. The slots live on the player, so nothing is lost between calls.
  PlayerBank rules() { return PlayerBank(p); }
  // Writes the first n slots as name, x and amount, with a dash for an empty one. If the list is
  // shorter than n the text ends in a space, so n should not exceed its size.
  static std::string Names(const SyncList<ItemSlot>& slots, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n && i < slots.size(); ++i) {
      out += slots[i].amount > 0 ? slots[i].item.name() + "x" + std::to_string(slots[i].amount) : "-";
      out += i + 1 < n ? " " : "";
    }
    return out;
  }
  std::string bank(std::size_t n = 4) { return Names(solo.owner().inventoryBank, n); }
  std::string bag(std::size_t n = 4) const { return Names(p.inventory, n); }
};

TEST(PlayerBank, MovesTakeOneToWhatTheSlotHoldsAndNeverMakeItems) {
  struct Case {
    const char* name;
    // Chooses the direction of the move; index and amount then refer to the slot it is taken from.
    bool toBank;
    int index;
    int amount;
    bool moved;
    const char* bag;
    const char* bank;
  } cases[] = {
      {"5 of 5 empties the slot and the inventory closes up", true, 0, 5, true, "Sword1x1 - - -", "Potion1x5 - - -"},
      {"6 of 5 does nothing", true, 0, 6, false, "Potion1x5 Sword1x1 - -", "- - - -"},
      {"a negative amount does nothing", true, 0, -3, false, "Potion1x5 Sword1x1 - -", "- - - -"},
      {"zero does nothing", true, 0, 0, false, "Potion1x5 Sword1x1 - -", "- - - -"},
      {"an empty slot does nothing", true, 2, 1, false, "Potion1x5 Sword1x1 - -", "- - - -"},
      {"an index past the bag does nothing", true, 24, 1, false, "Potion1x5 Sword1x1 - -", "- - - -"},
      {"a negative withdrawal does nothing", false, 0, -1, false, "Potion1x5 Sword1x1 - -", "- - - -"},
  };
  for (const Case& c : cases) {
    // Each row gets a fresh player, so the one successful move cannot affect the rows after it.
    Banker b({Stack("Potion1", 5), Stack("Sword1", 1)}, {});
    const bool moved = c.toBank ? b.rules().InventoryToBank(c.index, c.amount) : b.rules().BankToInventory(c.index, c.amount);
    EXPECT_EQ(moved, c.moved) << c.name;
    EXPECT_EQ(b.bag(), c.bag) << c.name;
    EXPECT_EQ(b.bank(), c.bank) << c.name;
  }
}

TEST(PlayerBank, ABankOfFullEqualStacksTakesTheFirstEmptySlot) {
  // Read from the catalogue, so the stack stays full even if the shipped limit changes.
  const std::int32_t full = ScriptableItem::Find(std::string_view("Potion1"))->maxStack;
  Banker b({Stack("Potion1", 3)}, {Stack("Potion1", full), Stack("Sword1", 1)});
  ASSERT_TRUE(b.rules().InventoryToBank(0, 3));
  // The full stack has no room and the sword is another item, so the potions pass both and land in
  // slot 2.
  EXPECT_EQ(b.bank(3), "Potion1x" + std::to_string(full) + " Sword1x1 Potion1x3");
}

TEST(PlayerBank, AWithdrawalThatEmptiesASlotClosesTheBankUp) {
  Banker b({}, {Stack("Sword1", 1), Stack("Potion1", 2), Stack("Bow1", 1)});
  ASSERT_TRUE(b.rules().BankToInventory(0, 1));
  // Taking the sword empties slot 0, and the two stacks behind it move up by one in their old
  // order.
  EXPECT_EQ(b.bank(3), "Potion1x2 Bow1x1 -");
  EXPECT_EQ(b.bag(1), "Sword1x1");
}

TEST(PlayerBank, CompactionKeepsTheOrderAndTheSizeHoldsTheList) {
  Banker b({}, {ItemSlot(), ItemSlot(), Stack("Sword1", 1), ItemSlot(), Stack("Bow1", 1)}, 6);
  b.rules().UpdateBankInventorySlots();
  EXPECT_EQ(b.bank(6), "Sword1x1 Bow1x1 - - - -");
  EXPECT_EQ(b.solo.owner().inventoryBank.size(), 6u) << "the list holds exactly inventoryBankSize slots";
}

TEST(PlayerBank, SortClosesGapsAndMergesEqualStacks) {
  Banker b({}, {ItemSlot(), Stack("Potion1", 2), ItemSlot(), Stack("Potion1", 3)});
  // The result says whether anything changed: 2 and 3 potions become one stack of 5, and the
  // second call finds nothing left to do.
  ASSERT_TRUE(b.rules().SortInventoryBankBasic());
  EXPECT_EQ(b.bank(3), "Potion1x5 - -");
  EXPECT_FALSE(b.rules().SortInventoryBankBasic()) << "a sorted bank stays as it is";
}

TEST(PlayerBank, AFullBankRefusesTheWholeMove) {
  Banker b({Stack("Sword1", 1)}, {Stack("Bow1", 1), Stack("Wand1", 1)}, 2);
  // Both of the two bank slots hold other items, so the sword has nowhere to go and must stay in
  // the bag.
  EXPECT_FALSE(b.rules().InventoryToBank(0, 1));
  EXPECT_EQ(b.bag(1), "Sword1x1");
}

}  // namespace
}  // namespace tessera

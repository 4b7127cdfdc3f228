/*
 * Checks the rules that work on a plain list of item slots: adding, counting, removing,
 * compacting, splitting, merging and sorting. Each list is built by hand, changed by static
 * InventoryRules calls and then compared as a whole through Amounts or Names, so no player or
 * scene is needed. Arrows registers its own small-stack item in the shared ScriptableItem
 * catalogue, while Shipped expects its items to be there already. Within a test the order of
 * statements matters, since later checks start from the list that earlier calls left behind.
 */
#include "player/InventoryRules.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "data/AmmoItem.hpp"
#include "data/ScriptableItem.hpp"

namespace tessera {
namespace {

using Slots = InventoryRules::Slots;

// The name must be in the catalogue, because the pointer from Find is dereferenced at once.
Item Shipped(const char* name) { return Item(*ScriptableItem::Find(std::string_view(name))); }

// Arrows that stack by 20, so a stack limit is reached with small numbers.
const Item& Arrows() {
  // The static initialiser runs on the first call only, so the catalogue gets one RulesTestArrow
  // however many tests ask for it.
  static const Item item = [] {
    auto t = std::make_unique<AmmoItem>();
    t->setCachedName("RulesTestArrow");
    t->maxStack = 20;
    ScriptableItem::catalogue().Add(std::move(t));
    // Looked up again by name because t has been moved into the catalogue and is null by now.
    return Item(*ScriptableItem::Find("RulesTestArrow"));
  }();
  return item;
}

// Empty slots are listed too, so a comparison also pins the length of the list and the place of
// each gap.
std::vector<std::int32_t> Amounts(const Slots& slots) {
  std::vector<std::int32_t> out;
  for (const ItemSlot& s : slots) out.push_back(s.amount);
  return out;
}

std::vector<std::string> Names(const Slots& slots) {
  std::vector<std::string> out;
  // The amount decides whether a slot is empty. An emptied slot can still hold the record of its
  // last item, and printing that name would make it look occupied.
  for (const ItemSlot& s : slots) out.push_back(s.amount > 0 ? s.item.name() : "-");
  return out;
}

TEST(InventoryRules, AddTopsUpThenFillsInOrderAndIsAllOrNothing) {
  Slots slots = {ItemSlot(Arrows(), 15), ItemSlot(), ItemSlot()};
  // Of the 25 arrows, 5 top the first stack up from 15 to 20 and the other 20 fill the second slot
  // exactly.
  EXPECT_TRUE(InventoryRules::Add(slots, Arrows(), 25));
  EXPECT_EQ(Amounts(slots), (std::vector<std::int32_t>{20, 20, 0})) << "the second empty slot stays empty";
  // Only the third slot has room left, for 20, so 21 is one too many and not even the 20 that fit
  // may be placed.
  EXPECT_FALSE(InventoryRules::Add(slots, Arrows(), 21));
  EXPECT_EQ(Amounts(slots), (std::vector<std::int32_t>{20, 20, 0})) << "a failed add changes nothing";
  EXPECT_FALSE(InventoryRules::CanAdd({}, Arrows(), 1)) << "no slots, no room";
  EXPECT_FALSE(InventoryRules::CanAdd(slots, Arrows(), 0));
  EXPECT_FALSE(InventoryRules::CanAdd(slots, Arrows(), -5));
  Item unknown;
  unknown.hash = 424242;
  EXPECT_FALSE(InventoryRules::CanAdd(slots, unknown, 1)) << "an item the catalogue lacks has no stack";
  // A stack above its limit (an old save) neither counts as room nor loses anything.
  Slots over = {ItemSlot(Arrows(), 30), ItemSlot()};
  // The empty slot must take all 20 by itself. If the first slot counted as 20 - 30 = -10 of room,
  // only 10 would seem free and the add would be refused.
  EXPECT_TRUE(InventoryRules::Add(over, Arrows(), 20));
  EXPECT_EQ(Amounts(over), (std::vector<std::int32_t>{30, 20}));
}

TEST(InventoryRules, CountsFindsAndRemoves) {
  Item rare = Arrows();
  // Same name but another rarity: calls that take an Item tell the two stacks apart, calls that
  // take a name do not.
  rare.rarety = 2;
  Slots slots = {ItemSlot(Arrows(), 0), ItemSlot(Arrows(), 5), ItemSlot(rare, 7), ItemSlot(Shipped("Potion1"), 3)};
  EXPECT_EQ(InventoryRules::SlotsFree(slots), 1);
  EXPECT_EQ(InventoryRules::SlotsOccupied(slots), 3);
  EXPECT_EQ(InventoryRules::Count(slots, Arrows()), 5) << "another rarity is another item";
  // Both rarities count as ammunition, 5 + 7, and the 3 potions do not.
  EXPECT_EQ(InventoryRules::AmmoCount(slots), 12);
  EXPECT_EQ(InventoryRules::CountByName(slots, "RulesTestArrow"), 12);
  EXPECT_EQ(InventoryRules::IndexByName(slots, "RulesTestArrow"), 1) << "the empty record does not count";
  EXPECT_EQ(InventoryRules::IndexByName(slots, "Nothing"), -1);
  EXPECT_EQ(InventoryRules::FirstSpace(slots), 0);
  // Only 5 arrows of this rarity exist, so Remove takes those, still reports failure and leaves
  // the 7 rare ones alone. Unlike Add, it is not all or nothing, so a caller that needs that must
  // count first.
  EXPECT_FALSE(InventoryRules::Remove(slots, Arrows(), 6));
  EXPECT_EQ(slots[1].amount, 0) << "what was taken stays taken";
  // Taking the last 3 potions empties slot 3 and sets off the compaction, which brings the 7 rare
  // arrows from slot 2 to the front.
  EXPECT_TRUE(InventoryRules::DecreaseByName(slots, "Potion1", 3));
  EXPECT_EQ(Names(slots), (std::vector<std::string>{"RulesTestArrow", "-", "-", "-"})) << "emptied and compacted";
  EXPECT_FALSE(InventoryRules::DecreaseByName(slots, "RulesTestArrow", 8)) << "no single slot holds 8";
}

TEST(InventoryRules, CompactionKeepsOrderAndTheEmptiedRecords) {
  const Item a = Shipped("Potion1"), b = Shipped("Sword1");
  Slots slots = {ItemSlot(), ItemSlot(), ItemSlot(a, 2), ItemSlot(), ItemSlot(b, 1)};
  InventoryRules::Compact(slots);
  EXPECT_EQ(Names(slots), (std::vector<std::string>{"Potion1", "Sword1", "-", "-", "-"}));
  // The sword moved from slot 4 to slot 1, yet its hash can still be read in slot 4. Code that
  // looks for items must therefore test the amount and not the hash.
  EXPECT_EQ(slots[4].item.hash, b.hash) << "the vacated slot keeps the record of what left it";
}

TEST(InventoryRules, SplitAndMergeRefuseEveryBadArgument) {
  // One row type serves both tables. Merge takes no number, so the merge rows carry 0 there.
  struct Case {
    const char* name;
    std::vector<std::int32_t> amounts;  // arrows per slot, 0 = empty
    int from, to;
    std::int32_t number;
    bool ok;
    std::vector<std::int32_t> after;
  };
  // A split needs two different slots within the list, an empty target and a number from 1 to one
  // less than the stack holds, so that the source never ends up empty.
  const Case splits[] = {
      {"four of five", {5, 0}, 0, 1, 4, true, {1, 4}},
      {"the whole stack", {5, 0}, 0, 1, 5, false, {5, 0}},
      {"into an occupied slot", {5, 3}, 0, 1, 4, false, {5, 3}},
      {"a single item", {1, 0}, 0, 1, 1, false, {1, 0}},
      {"zero", {5, 0}, 0, 1, 0, false, {5, 0}},
      {"negative", {5, 0}, 0, 1, -2, false, {5, 0}},
      {"onto itself", {5, 0}, 0, 0, 1, false, {5, 0}},
      {"source out of range", {5, 0}, 2, 1, 1, false, {5, 0}},
      {"target out of range", {5, 0}, 0, -1, 1, false, {5, 0}},
  };
  for (const Case& c : splits) {
    Slots slots;
    // A slot with amount 0 still carries the arrow record here, so Split has to accept a target
    // that is empty by amount alone.
    for (std::int32_t a : c.amounts) slots.push_back(ItemSlot(Arrows(), a));
    EXPECT_EQ(InventoryRules::Split(slots, c.from, c.to, c.number), c.ok) << c.name;
    // Checked for refused rows as well: a refusal must leave both slots as they were.
    EXPECT_EQ(Amounts(slots), c.after) << c.name;
  }
  // A merge moves what fits and leaves the rest: 15 onto 10 with a limit of 20 moves 10 and keeps
  // 5 in the source. When nothing can move, the result is false.
  const Case merges[] = {
      {"fits whole", {5, 10}, 0, 1, 0, true, {0, 15}},
      {"up to the stack limit", {15, 10}, 0, 1, 0, true, {5, 20}},
      {"target already full", {5, 20}, 0, 1, 0, false, {5, 20}},
      {"from an empty slot", {0, 10}, 0, 1, 0, false, {0, 10}},
      {"onto itself", {5, 10}, 1, 1, 0, false, {5, 10}},
      {"out of range", {5, 10}, 0, 7, 0, false, {5, 10}},
  };
  for (const Case& c : merges) {
    Slots slots;
    for (std::int32_t a : c.amounts) slots.push_back(ItemSlot(Arrows(), a));
    EXPECT_EQ(InventoryRules::Merge(slots, c.from, c.to), c.ok) << c.name;
    EXPECT_EQ(Amounts(slots), c.after) << c.name;
  }
  Item rare = Arrows();
  rare.rarety = 1;
  Slots mixed = {ItemSlot(rare, 5), ItemSlot(Arrows(), 5)};
  EXPECT_FALSE(InventoryRules::Merge(mixed, 0, 1)) << "two rarities do not merge";
}

TEST(InventoryRules, NameOrderHashWalksUnitsInPairs) {
  EXPECT_EQ(InventoryRules::NameOrderHash(""), 371857150);
  EXPECT_EQ(InventoryRules::NameOrderHash("a"), 372029373);
  EXPECT_EQ(InventoryRules::NameOrderHash("ab"), 1093630535);
  // The result is signed and can be negative, so code that orders by it must compare signed
  // values.
  EXPECT_EQ(InventoryRules::NameOrderHash("Potion1"), -466593440);
  // The length is given explicitly, because a string_view made from the bare literal would itself
  // stop at the zero and the hash would never see the last two letters.
  EXPECT_EQ(InventoryRules::NameOrderHash(std::string_view("ab\0cd", 5)), 1093630535) << "a zero unit ends the text";
}

TEST(InventoryRules, SortPutsPotionsEquipmentWarpsThenTheRestAndMerges) {
  Slots slots = {ItemSlot(Shipped("Oridecon"), 1), ItemSlot(), ItemSlot(Shipped("Potion1"), 1),
                 ItemSlot(Shipped("WarpVillage"), 1), ItemSlot(Shipped("Chest1"), 1)};
  // The input has a gap and its kinds out of order, so this one call has to regroup the items and
  // push the empty slot to the end.
  InventoryRules::Sort(slots, slots.size());
  EXPECT_EQ(Names(slots), (std::vector<std::string>{"Potion1", "Chest1", "WarpVillage", "Oridecon", "-"}));

  // Equal potions merge; neighbours of one kind end in descending order hash.
  Slots potions = {ItemSlot(Shipped("Potion1"), 90), ItemSlot(Shipped("Potion2"), 1), ItemSlot(Shipped("Potion1"), 20),
                   ItemSlot(Shipped("Arrow"), 3)};
  InventoryRules::Sort(potions, potions.size());
  EXPECT_EQ(Names(potions), (std::vector<std::string>{"Potion1", "Potion1", "Potion2", "Arrow"}));
  // The potions add up to 90 + 20 = 110, which a stack limit of 99 splits into 99 and 11. The slot
  // count stays at four because the second stack is still needed.
  EXPECT_EQ(Amounts(potions), (std::vector<std::int32_t>{99, 11, 1, 3}));

  // Only the slots within the size take part.
  Slots beyond = {ItemSlot(), ItemSlot(Shipped("Oridecon"), 1), ItemSlot(Shipped("Potion1"), 1)};
  // With a size of 2 the Oridecon closes the gap in front of it, while the potion in slot 2 stays
  // put although potions would otherwise come first.
  InventoryRules::Sort(beyond, 2);
  EXPECT_EQ(Names(beyond), (std::vector<std::string>{"Oridecon", "-", "Potion1"}));
}

}  // namespace
}  // namespace tessera

/*
 * Covers item copies and the slots that hold them: sell price, equality, upgrade material count,
 * rarity colours and stack limits. Copies come from the fixture's catalogue, and their prices
 * follow from template, level and rarity. Several rows sit at the edge of 32-bit or single
 * precision arithmetic, so widening a type in the item code can change an expected value.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ItemFixture.hpp"
#include "data/ItemSlot.hpp"
#include "data/ItemVisual.hpp"
#include "engine/StableHash.hpp"

namespace tessera {
namespace {

using ItemRecord = testing::ItemFixture;

TEST_F(ItemRecord, NewCopyTakesTheTemplateHashAndAComputedSellPrice) {
  const Item chest(*ScriptableItem::Find("Chest1"));
  EXPECT_EQ(chest.hash, GetStableHashCode("Chest1"));
  EXPECT_EQ(chest.level, 1u);
  EXPECT_EQ(chest.rarety, 0);
  EXPECT_EQ(chest.classAttribution, 0);
  EXPECT_EQ(chest.linked, 0);
  // Computed at once, not left at 0 until level or rarity are set.
  EXPECT_EQ(chest.sellPrice, 15);
  EXPECT_EQ(chest.name(), "Chest1");
  // Buy price 9 divided by 3; the sellPrice of 50 in the template is not used.
  EXPECT_EQ(Item(*ScriptableItem::Find("Gem")).sellPrice, 3);
}

TEST_F(ItemRecord, SellPrice) {
  struct Case {
    const char* name;
    std::uint32_t level;
    std::uint8_t rarety;
    std::int64_t expected;
  } cases[] = {
      {"Chest1", 1, 0, 15},
      {"Chest1", 10, 4, 210},  // 1.4 * 150 in single precision
      {"Sword1", 3, 1, 49},    // 1.1 * 45 = 49.5, truncated
      {"Potion1", 50, 4, 1},   // buy price 2: max(1, 2 / 3)
      {"PotionMana1", 1, 0, 10},
      {"Chest1", 0x20000000u, 0, 3758096384},  // level * 15 wraps in 32 bits first (2^33 lost)
  };
  // Equipment sells for 15 per level, plus a tenth per rarity step, truncated. Other items sell
  // for a third of the buy price, at least 1, whatever their level. In the wrapping row 536870912
  // * 15 is 8053063680, and taking off 4294967296 leaves 3758096384.
  for (const auto& c : cases) EXPECT_EQ(Copy(c.name, c.level, c.rarety).sellPrice, c.expected) << c.name << c.level;

  // A plain item with no buy price keeps whatever it had.
  Item gem(*ScriptableItem::Find("Stamina1"));
  gem.sellPrice = 77;
  // Setting the rarity triggers the price calculation, which has to leave 77 alone because
  // Stamina1 lists no buy price.
  gem.SetRarety(3);
  EXPECT_EQ(gem.sellPrice, 77);
}

TEST_F(ItemRecord, EqualityIgnoresOnlyTheSellPrice) {
  const Item a = Copy("Sword1", 4, 2);
  Item b = a;
  b.sellPrice = a.sellPrice + 100;
  EXPECT_TRUE(a.Equals(b));
  EXPECT_TRUE(a == b);
  // Changes one field on a fresh copy of a, so a field that Equals forgets shows up by itself and
  // is not masked by another difference.
  auto differs = [&](auto change) {
    Item c = a;
    change(c);
    return !a.Equals(c);
  };
  EXPECT_TRUE(differs([](Item& c) { c.hash += 1; }));
  EXPECT_TRUE(differs([](Item& c) { c.rarety = 3; }));
  EXPECT_TRUE(differs([](Item& c) { c.level = 5; }));
  EXPECT_TRUE(differs([](Item& c) { c.linked = 1; }));
  EXPECT_TRUE(differs([](Item& c) { c.classAttribution = 2; }));

  // The first two share a template but differ in level and rarity; the third has another template
  // and so another hash.
  ItemVisual va{a}, vb{Copy("Sword1", 9, 4)}, vc{Copy("Sword40")};
  EXPECT_TRUE(va == vb);  // visuals compare the hash only
  EXPECT_FALSE(va == vc);
}

TEST_F(ItemRecord, UpgradeMaterialCountSaturates) {
  struct Case {
    std::uint32_t level;
    std::uint8_t rarety;
    std::int32_t expected;
  } cases[] = {
      {1, 0, 1}, {9, 0, 1}, {10, 0, 2}, {25, 3, 12}, {99, 4, 50},
      {4'000'000'000u, 255, std::numeric_limits<std::int32_t>::max()},  // 400000001 * 256 overflows 32 bits
  };
  for (const auto& c : cases) {
    Item item;
    // The fields are written directly on an item without a template, so the count can depend on
    // nothing but level and rarity. It is (level / 10 + 1) * (rarity + 1) in whole numbers: level
    // 25 at rarity 3 gives 3 * 4 = 12.
    item.level = c.level;
    item.rarety = c.rarety;
    EXPECT_EQ(item.GetOrideconPriceCraft(), c.expected) << c.level;
  }
}

TEST_F(ItemRecord, RarityColours) {
  EXPECT_EQ(Item::RaretyColor(0), Color::white());
  // A rarity beyond the known steps falls back to white, the same as rarity 0.
  EXPECT_EQ(Item::RaretyColor(7), Color::white());
  EXPECT_EQ(Item::RaretyColor(1), (Color{0.0f, 186 / 255.0f, 62 / 255.0f, 0.65f}));
  EXPECT_EQ(Item::RaretyColor(2), (Color{60 / 255.0f, 188 / 255.0f, 252 / 255.0f, 0.65f}));
  EXPECT_EQ(Item::RaretyColor(3), (Color{207 / 255.0f, 55 / 255.0f, 230 / 255.0f, 0.65f}));
  EXPECT_EQ(Item::RaretyColor(4), (Color{1.0f, 187 / 255.0f, 0.0f, 0.65f}));
  EXPECT_EQ(ItemSlot(Copy("Gem", 1, 3), 2).getRaretyColor(), Item::raretyEpique);
}

TEST_F(ItemRecord, SlotAmountsStayWithinZeroAndMaxStack) {
  struct Case {
    std::int32_t amount, n;
    bool increase;
    std::int32_t moved, after;
  } cases[] = {
      {5, 3, true, 3, 8},
      {5, 10, true, 5, 10},   // Potion1 stacks to 10
      {5, -4, true, 0, 5},
      {12, 1, true, 0, 12},   // already above maxStack: nothing added
      {12, -3, true, 0, 12},  // and nothing taken away (the inverted clamp would remove 2)
      {5, 2, false, 2, 3},
      {5, 9, false, 5, 0},
      {5, -1, false, 0, 5},
      {-3, 2, false, 0, -3},
  };
  for (const auto& c : cases) {
    ItemSlot slot(Copy("Potion1"), c.amount);
    // Both calls return what really moved, which may be less than asked, so a caller transferring
    // items must use the result. Adding 10 to 5 moves 5 because the stack ends at 10; taking 9
    // from 5 moves 5 and leaves 0.
    const std::int32_t moved = c.increase ? slot.IncreaseAmount(c.n) : slot.DecreaseAmount(c.n);
    EXPECT_EQ(moved, c.moved) << c.amount << (c.increase ? " + " : " - ") << c.n;
    EXPECT_EQ(slot.amount, c.after) << c.amount << (c.increase ? " + " : " - ") << c.n;
  }
  EXPECT_TRUE(ItemSlot(Copy("Potion1"), 0).empty());
}

}  // namespace
}  // namespace tessera

// The settlement worked out whole before anything moves: each case is two sides and the outcome,
// aimed at the ways an exchange used to lose or duplicate items.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "data/ScriptableItem.hpp"
#include "economy/TradeExchange.hpp"

using namespace tessera;

namespace {

using Side = TradeExchange::Side;
using Outcome = TradeExchange::Outcome;

// The result of Find is dereferenced at once, so the name must exist in the item catalogue.
Item copyOf(const char* name) { return Item(*ScriptableItem::Find(std::string_view(name))); }

// Four usable slots; `held` fills them from the front.
Side side(std::vector<ItemSlot> held, std::int64_t gold = 0) {
  Side s;
  s.inventory = std::move(held);
  // Pads with empty slots up to four. A longer list would be cut, so a case can hold at most four
  // stacks.
  s.inventory.resize(4);
  // Six offer entries, where slot -1 marks an entry that is not in use.
  s.offer.assign(6, ItemTrade{-1, 0});
  s.offeredItems.assign(6, Item());
  s.gold = gold;
  s.coins = 0;
  s.dailycoins = 1000;
  return s;
}

// Puts a slot into an offer entry and keeps a copy of the item as it is now, which is what lets
// the settlement notice a slot whose content changed afterwards. The amount is not checked here,
// so that cases can build invalid offers. Call it after side(), because assigning a new side drops
// the offers made before.
void offer(Side& s, int entry, int slot, std::int32_t amount) {
  s.offer[static_cast<std::size_t>(entry)] = {slot, amount};
  s.offeredItems[static_cast<std::size_t>(entry)] = s.inventory[static_cast<std::size_t>(slot)].item;
}

// Adds up an item over all slots, so the result does not depend on how the stacks are split. Slots
// with amount 0 are skipped before their item is compared.
std::int64_t held(const Side& s, const char* name) {
  std::int64_t n = 0;
  for (const ItemSlot& slot : s.inventory) n += slot.amount > 0 && slot.item.Equals(copyOf(name)) ? slot.amount : 0;
  return n;
}

// The setup receives two sides that are already filled and changes or replaces just what its case
// needs.
struct Case {
  const char* name;
  std::function<void(Side& a, Side& b)> setup;
  Outcome expected;
};

TEST(TradeExchange, RefusesEveryExchangeThatCannotHappenWhole) {
  const Case cases[] = {
      {"a part of a stack with a full inventory frees no slot for what comes back",
       [](Side& a, Side& b) {
         // Giving 2 of 5 potions leaves 3 in the first slot, so all four slots stay taken and the
         // incoming Head1 has nowhere to go.
         a = side({{copyOf("Potion1"), 5}, {copyOf("Head1"), 1}, {copyOf("Chest1"), 1}, {copyOf("Sword1"), 1}});
         offer(a, 5, 0, 2);
         offer(b, 5, 0, 1);
       },
       Outcome::NoRoom},
      {"three stacks in, one out, one slot free",
       [](Side& a, Side& b) {
         // One slot is free and giving Head1 away frees a second, but three different items come
         // in, so one of them does not fit.
         a = side({{copyOf("Potion1"), 5}, {copyOf("Head1"), 1}, {copyOf("Sword1"), 1}});
         b = side({{copyOf("Chest1"), 1}, {copyOf("Bow1"), 1}, {copyOf("Wand1"), 1}});
         offer(a, 5, 1, 1);
         offer(b, 5, 0, 1);
         offer(b, 4, 1, 1);
         offer(b, 3, 2, 1);
       },
       Outcome::NoRoom},
      {"more offered than the stack holds", [](Side& a, Side&) { offer(a, 5, 0, 6); }, Outcome::InvalidOffer},
      {"an amount of 0", [](Side& a, Side&) { offer(a, 5, 0, 0); }, Outcome::InvalidOffer},
      {"the slot holds another item than when offered",
       [](Side& a, Side&) {
         // The order matters: the offer remembers the potion, then the slot is changed under it.
         offer(a, 5, 0, 1);
         a.inventory[0] = {copyOf("Head1"), 1};
       },
       Outcome::InvalidOffer},
      {"one slot named twice",
       [](Side& a, Side&) {
         // Each entry alone is covered by the stack of 5, but together they ask for 6.
         offer(a, 5, 0, 3);
         offer(a, 4, 0, 3);
       },
       Outcome::InvalidOffer},
      {"gold offered and spent since", [](Side& a, Side&) { a.offerGold = 101; }, Outcome::InvalidOffer},
      {"gems above the day's allowance",
       [](Side& a, Side&) {
         // The 5000 coins would cover 11 gems, so the allowance of 10 is the one limit that is
         // crossed.
         a.coins = 5000;
         a.dailycoins = 10;
         a.offerGem = 11;
       },
       Outcome::InvalidOffer},
      {"gold that would overflow the receiver",
       [](Side& a, Side& b) {
         // The receiver already holds the largest 64-bit value, so adding 100 would overflow. This
         // has to be found before any sum is formed.
         b.gold = std::numeric_limits<std::int64_t>::max();
         a.offerGold = 100;
       },
       Outcome::InvalidOffer},
      {"a plain exchange", [](Side& a, Side& b) { offer(a, 5, 0, 2), offer(b, 5, 0, 1); }, Outcome::Settled},
  };
  for (const Case& c : cases) {
    // These defaults explain the amounts in the cases: 6 potions and 101 gold are each one more
    // than side a has.
    Side a = side({{copyOf("Potion1"), 5}}, 100);
    Side b = side({{copyOf("Head1"), 1}}, 50);
    c.setup(a, b);
    const TradeExchange::Result r = TradeExchange::Settle(a, b);
    EXPECT_EQ(r.outcome, c.expected) << c.name;
    if (r.outcome != Outcome::Settled) {
      // A refusal hands back both inventories as they came in, so a caller that stores the result
      // changes nothing.
      EXPECT_EQ(r.a.inventory, a.inventory) << c.name << ": nothing moves";
      EXPECT_EQ(r.b.inventory, b.inventory) << c.name;
    }
  }
}

TEST(TradeExchange, EachSidePaysItsOfferThenReceivesTheOther) {
  Side a = side({{copyOf("Potion1"), 5}, {copyOf("Head1"), 1}}, 150);
  Side b = side({{copyOf("Potion1"), 90}}, 40);
  offer(a, 5, 0, 3);
  offer(a, 4, 1, 1);
  offer(b, 5, 0, 30);
  a.offerGold = 150;
  b.offerGold = 40;
  a.coins = 20;
  a.offerGem = 20;
  const TradeExchange::Result r = TradeExchange::Settle(a, b);
  ASSERT_EQ(r.outcome, Outcome::Settled);
  // Paying comes first, then receiving: 150 - 150 + 40 leaves 40 for a, and 40 - 40 + 150 leaves
  // 150 for b.
  EXPECT_EQ(r.a.gold, 40);
  EXPECT_EQ(r.b.gold, 150);
  EXPECT_EQ(r.a.coins, 0);
  EXPECT_EQ(r.b.coins, 20);
  EXPECT_EQ(r.a.dailycoins, 980) << "giving gems uses the allowance";
  EXPECT_EQ(r.b.dailycoins, 1000) << "receiving does not raise it";
  // Side a keeps 5 - 3 = 2 potions and gains 30; side b keeps 90 - 30 = 60 and gains 3.
  EXPECT_EQ(held(r.a, "Potion1"), 2 + 30) << "the potions received join the stack left";
  EXPECT_EQ(held(r.b, "Potion1"), 60 + 3);
  EXPECT_EQ(held(r.b, "Head1"), 1);
  EXPECT_EQ(held(r.a, "Head1"), 0);
  // Every item exists exactly once, before and after.
  EXPECT_EQ(held(r.a, "Potion1") + held(r.b, "Potion1"), 95);
}

}  // namespace

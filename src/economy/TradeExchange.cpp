/*
 * Works out a trade between two sides on copies, so a refusal leaves the inputs as they were.
 * Settle validates both offers, takes the offered stacks out of both copies, then puts them into
 * the opposite inventories. OfferValid has to pass first, because TakeOut indexes and subtracts
 * without checks of its own.
 */
#include "economy/TradeExchange.hpp"

#include <set>

#include "data/ScriptableItem.hpp"
#include "player/InventoryRules.hpp"

namespace tessera {

bool TradeExchange::OfferValid(const Side& s) {
  if (s.offerGold < 0 || s.offerGem < 0 || s.gold < s.offerGold || s.coins < s.offerGem || s.dailycoins < s.offerGem) {
    return false;
  }
  std::set<std::int32_t> named;
  for (std::size_t i = 0; i < s.offer.size(); ++i) {
    const ItemTrade& e = s.offer[i];
    if (e.index == -1) continue;
    // Naming a slot twice is refused: two entries of 3 from a stack of 5 would each pass the
    // amount check, yet take 6.
    if (e.index < 0 || static_cast<std::size_t>(e.index) >= s.inventory.size() || !named.insert(e.index).second) return false;
    const ItemSlot& slot = s.inventory[static_cast<std::size_t>(e.index)];
    if (e.amount < 1 || slot.amount < e.amount || slot.item.linked != 0) return false;
    // offeredItems runs parallel to offer, skipped -1 entries included, so both use i.
    if (i >= s.offeredItems.size() || !slot.item.Equals(s.offeredItems[i])) return false;
    const ScriptableItem* data = ScriptableItem::Find(slot.item.hash);
    if (data == nullptr || !data->tradable) return false;
  }
  return true;
}

std::vector<ItemSlot> TradeExchange::TakeOut(Side& s) {
  std::vector<ItemSlot> out;
  for (const ItemTrade& e : s.offer) {
    if (e.index == -1) continue;
    ItemSlot& slot = s.inventory[static_cast<std::size_t>(e.index)];
    out.emplace_back(slot.item, e.amount);
    slot.amount -= e.amount;
  }
  return out;
}

bool TradeExchange::GiveTo(Side& s, const std::vector<ItemSlot>& stacks) {
  for (const ItemSlot& stack : stacks) {
    if (!InventoryRules::Add(s.inventory, stack.item, stack.amount)) return false;
  }
  return true;
}

TradeExchange::Result TradeExchange::Settle(const Side& a, const Side& b) {
  Result r{Outcome::InvalidOffer, a, b};
  if (!OfferValid(a) || !OfferValid(b)) return r;
  Side na = a;
  Side nb = b;
  const std::vector<ItemSlot> fromA = TakeOut(na);
  const std::vector<ItemSlot> fromB = TakeOut(nb);
  // Each side pays its own offer before it receives the other's; a sum past int64 is refused.
  std::int64_t goldA = na.gold - na.offerGold;
  std::int64_t goldB = nb.gold - nb.offerGold;
  std::int64_t gemsA = na.coins - na.offerGem;
  std::int64_t gemsB = nb.coins - nb.offerGem;
  // With 100 gold, 30 offered and 50 received, goldA goes from 70 to 120.
  if (__builtin_add_overflow(goldA, nb.offerGold, &goldA) || __builtin_add_overflow(goldB, na.offerGold, &goldB) ||
      __builtin_add_overflow(gemsA, nb.offerGem, &gemsA) || __builtin_add_overflow(gemsB, na.offerGem, &gemsB)) {
    return r;
  }
  // A failed GiveTo may already have added some stacks to na or nb; r still holds the untouched
  // sides.
  if (!GiveTo(na, fromB) || !GiveTo(nb, fromA)) {
    r.outcome = Outcome::NoRoom;
    return r;
  }
  // Giving gems uses up the allowance; receiving them does not restore it.
  na.dailycoins -= na.offerGem;
  nb.dailycoins -= nb.offerGem;
  na.gold = goldA;
  nb.gold = goldB;
  na.coins = gemsA;
  nb.coins = gemsB;
  return {Outcome::Settled, na, nb};
}

}  // namespace tessera

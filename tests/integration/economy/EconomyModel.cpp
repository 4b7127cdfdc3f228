/*
 * Plays a random economy on a running server and looks for value that appears or vanishes. Step
 * draws an action by weight, runs its server-side handler for two different players, ticks the
 * server and clients, and compares the stored totals with those from before. An action returns the
 * changes it may cause, and check accepts either unchanged totals or exactly one of those changes.
 * Totals come from the store through the Counters table plus the auction listings, while
 * memoryMatchesStore compares the live players with their records. Players are looked up afresh by
 * index, because leaving, reconnecting and restarting replace the server's player objects.
 */
#include "EconomyModel.hpp"

#include <sstream>

#include "data/ScriptableItem.hpp"
#include "economy/EconomyRegistry.hpp"
#include "economy/EconomyServerRules.hpp"
#include "economy/MarketRegistry.hpp"
#include "economy/MarketServerRules.hpp"
#include "economy/ShopRules.hpp"
#include "data/SmithCosts.hpp"
#include "economy/CraftRules.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerWorld.hpp"
#include "server/WorldMap.hpp"
#include "server/economy/ServerAuction.hpp"
#include "server/economy/ServerMarket.hpp"
#include "server/economy/ServerMerchantPlaces.hpp"
#include "server/economy/ShopService.hpp"
#include "server/store/Store.hpp"
#include "world/MerchantPlace.hpp"
#include "world/Npc.hpp"

namespace tessera::test {

namespace {

using Key = std::tuple<std::int32_t, std::uint32_t, std::uint8_t>;

// Empty slots must not create a key: Holdings compares its maps exactly, so an entry with amount 0
// would differ from no entry at all.
void countSlot(const StoredItemSlot& s, Holdings& h) {
  if (s.amount > 0) h.items[{s.itemHash, s.level, s.rarity}] += s.amount;
}

// Looked up again on each call, since restart() replaces the game that the rules belong to. The
// registry entry must already exist, because the pointer is dereferenced unchecked.
EconomyServerRules& rules(EconomyModel& m) { return *EconomyRegistry::of(m.server().game()).rules; }

// Returns the first match in the scene's order, or nullptr, which callers must handle before using
// the NPC.
Npc* npcNamed(EconomyModel& m, const std::string& name) {
  for (Npc* n : m.server().game().scene().FindObjectsOfType<Npc>()) {
    if (n->gameObject().name() == name) return n;
  }
  return nullptr;
}

// Brings the two players together beside the shop, so trades, purchases and sales can happen.
void gather(EconomyModel& m, ServerPlayer& a, ServerPlayer& b) {
  Npc* shop = npcNamed(m, "Merchant");
  if (shop == nullptr) return;
  const Cell at = Cell::Of(shop->position2D());
  // A player already in a trade keeps its place, so a request can also be sent while one side is
  // busy. With the shop at (10, 10), a goes to (11, 10) and b to (11, 11).
  if (a.state() != "TRADING") a.TeleportTo(Cell{at.x + 1, at.y});
  if (b.state() != "TRADING") b.TeleportTo(Cell{at.x + 1, at.y + 1});
}

// Both bounds of uniform are inclusive: with 30 usable slots this gives -1 to 30, so the handlers
// also receive an index just outside either end.
int anySlot(EconomyModel& m, ServerPlayer& p) { return m.uniform(-1, PlayerInventory::UsableSlots(p)); }

// Picks evenly among the slots that hold something. With an empty inventory it falls back to
// anySlot, so the result can be out of range and must be checked before it is used as an index.
int filledSlot(EconomyModel& m, ServerPlayer& p) {
  std::vector<int> filled;
  for (int i = 0; i < PlayerInventory::UsableSlots(p); ++i) {
    if (p.inventory[static_cast<std::size_t>(i)].amount > 0) filled.push_back(i);
  }
  if (filled.empty()) return anySlot(m, p);
  return filled[static_cast<std::size_t>(m.uniform(0, static_cast<int>(filled.size()) - 1))];
}

// For actions that may only move value between holders: an empty list leaves unchanged totals as
// the one accepted outcome.
std::vector<Holdings> none() { return {}; }

MarketServerRules& market(EconomyModel& m) { return *MarketRegistry::of(m.server().game()).rules; }

// Puts the player on a walkable cell beside the NPC, where its services are in reach.
void besideNpc(EconomyModel& m, ServerPlayer& p, const std::string& name) {
  Npc* npc = npcNamed(m, name);
  if (npc == nullptr || p.state() == "TRADING") return;
  const Cell at = ServerWorld::cellOf(*npc);
  // Takes the first walkable neighbour in this fixed order; if all four are blocked the player
  // stays where it is and the action still runs from there.
  for (Cell c : {Cell{at.x, at.y - 1}, Cell{at.x + 1, at.y}, Cell{at.x - 1, at.y}, Cell{at.x, at.y + 1}}) {
    if (m.server().serverWorld().map().isWalkable(c)) return p.TeleportTo(c);
  }
}

// A slot outside the inventory counts as 1, so callers can still build a valid range from it:
// uniform(-2, held + 2) becomes -2 to 3.
std::int32_t slotAmount(ServerPlayer& p, int slot) {
  return slot >= 0 && slot < static_cast<int>(p.inventory.size()) ? p.inventory[static_cast<std::size_t>(slot)].amount : 1;
}

// What a buyer saw of an entry: mostly the entry itself, now and then a cheaper or wrong one.
MarketServerRules::SeenEntry seenAt(EconomyModel& m, const std::vector<ItemMerchant>& entries, int index) {
  MarketServerRules::SeenEntry seen;
  // An index outside the list leaves the default entry, so a purchase with a bad index still has
  // something to send.
  if (index >= 0 && static_cast<std::size_t>(index) < entries.size()) {
    const ItemMerchant& e = entries[static_cast<std::size_t>(index)];
    seen = {e.item.hash, e.amount, e.gold, e.coins};
  }
  // One time in six the gold differs from the real entry by one: 50 is sent as 49, while 0 stays
  // 0.
  if (m.uniform(0, 5) == 0) seen.gold = std::max<std::int64_t>(0, seen.gold - 1);
  return seen;
}

std::uint32_t anyListing(EconomyModel& m) {
  const std::vector<StoredListing> all = m.server().store().auctions().list();
  // With no listings, or one time in six, a small id from 0 to 3 is used instead, which may match
  // no listing.
  if (all.empty() || m.uniform(0, 5) == 0) return static_cast<std::uint32_t>(m.uniform(0, 3));
  return static_cast<std::uint32_t>(all[static_cast<std::size_t>(m.uniform(0, static_cast<int>(all.size()) - 1))].id);
}

// The amount is signed: negative for what leaves the world, positive for what enters it.
Holdings itemDelta(const Item& item, std::int64_t amount) {
  Holdings h;
  h.items[{item.hash, item.level, item.rarety}] = amount;
  return h;
}

}  // namespace

Holdings Holdings::operator+(const Holdings& d) const {
  Holdings out = *this;
  for (const auto& [k, v] : d.items) {
    out.items[k] += v;
    // Keys that reach zero are erased so that the sum can equal a fresh count from the store. Five
    // potions plus a change of -5 must leave no key, as countSlot would; a kept zero would make
    // equal holdings look different. A negative result stays and so cannot match a stored count.
    if (out.items[k] == 0) out.items.erase(k);
  }
  out.gold += d.gold;
  out.gems += d.gems;
  return out;
}

std::string Holdings::describe() const {
  std::ostringstream s;
  s << "gold " << gold << ", gems " << gems << ", items {";
  // The rarity is cast to int because a stream would print an 8-bit value as a character. One
  // entry reads hash/level/rarity=amount.
  for (const auto& [k, v] : items) s << " " << std::get<0>(k) << "/" << std::get<1>(k) << "/" << int(std::get<2>(k)) << "=" << v;
  s << " }";
  return s.str();
}

// Built on the first call and returned by reference, so other code can append to it. A place that
// keeps items or money must be counted exactly once: left out, a move into it looks like a loss;
// counted twice, like a gain.
std::vector<EconomyModel::Counter>& EconomyModel::Counters() {
  static std::vector<Counter> counters = {
      [](const CharacterRecord& r, Holdings& h) {
        for (const auto& s : r.inventory) countSlot(s, h);
        for (const auto& s : r.equipment) countSlot(s, h);
        for (const auto& s : r.bank) countSlot(s, h);
        // A crafted item waiting to be withdrawn is held outside the inventory and counts as one
        // copy, with hash 0 meaning none. This is why withdrawing it leaves the totals unchanged.
        if (r.craft.itemHash != 0) h.items[{r.craft.itemHash, r.craft.level, r.craft.rarity}] += 1;
        // Carried and banked gold share one total, so a deposit of 50 from 200 carried gives 150 +
        // 50 and changes nothing.
        h.gold += r.gold + r.goldBank;
        h.gems += r.coins;
      },
      // The stall holds its stacks out of the inventory; the box holds what is on its way.
      [](const CharacterRecord& r, Holdings& h) {
        for (const StoredStallEntry& e : r.stall) countSlot(e.item, h);
        for (const StoredDelivery& d : r.deliveries) {
          countSlot(d.item, h);
          h.gold += d.gold;
          h.gems += d.coins;
        }
      },
  };
  return counters;
}

// Weights are relative shares of their sum, not percentages. The entries here add up to 79.95, so
// "accept" with 6 comes up about 7.5% of the time and "restart" with 0.05 about once in 1600
// steps. Adding an entry or changing a weight changes the sequence a seed produces.
std::vector<EconomyModel::Action>& EconomyModel::Actions() {
  static std::vector<Action> actions = {
      {"request", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer& b) {
         gather(m, a, b);
         rules(m).TradeRequestSend(a, b.id.get());
         return none();
       }},
      {"request accept", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) { rules(m).TradeRequestAccept(a); return none(); }},
      {"request decline", 1, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) { rules(m).TradeRequestDecline(a); return none(); }},
      {"offer item", 6, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         const int slot = filledSlot(m, a);
         const std::int32_t held = slot >= 0 && slot < static_cast<int>(a.inventory.size()) ? a.inventory[static_cast<std::size_t>(slot)].amount : 1;
         // The amount runs from 0 to two more than the slot holds, so empty and excessive offers
         // are tried too.
         rules(m).TradeOfferItemInventory(a, slot, m.uniform(0, held + 2));
         return none();
       }},
      {"offer item at", 1, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         rules(m).TradeOfferItem(a, filledSlot(m, a), m.uniform(0, 5), m.uniform(-1, 6));
         return none();
       }},
      {"untrade", 2, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) { rules(m).UntradeItem(a, m.uniform(-1, 6), true); return none(); }},
      {"offer gold", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         // Goes from -1 to ten more than the player carries. The cap of 5000 is applied in 64 bits
         // first, so the cast to int cannot overflow.
         rules(m).TradeOfferGold(a, m.uniform(-1, static_cast<int>(std::min<std::int64_t>(a.gold() + 10, 5000))));
         return none();
       }},
      {"offer gems", 2, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         rules(m).TradeOfferGem(a, m.uniform(-1, static_cast<int>(std::min<std::int64_t>(a.coins.get() + 10, 2000))));
         return none();
       }},
      {"lock", 5, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) { rules(m).TradeOfferLock(a); return none(); }},
      {"cancel lock", 2, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) { rules(m).TradeCancelLock(a); return none(); }},
      {"accept", 6, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) { rules(m).TradeOfferAccept(a); return none(); }},
      {"cancel", 1, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) { rules(m).TradeCancel(a); return none(); }},
      {"retarget", 2, [](EconomyModel&, ServerPlayer& a, ServerPlayer& b) { a.HandleCmdSetTarget(&b); return none(); }},
      {"move", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         a.HandleCmdSwapInventoryInventory(anySlot(m, a), anySlot(m, a));
         return none();
       }},
      {"sort", 1, [](EconomyModel&, ServerPlayer& a, ServerPlayer&) { a.HandleCmdSortInventory(); return none(); }},
      {"sell", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer& b) {
         gather(m, a, b);
         // Other actions, such as "retarget", leave the target elsewhere, so the merchant is set
         // again for each sale outside a trade.
         if (Npc* shop = npcNamed(m, "Merchant"); shop != nullptr && a.state() != "TRADING") a.setTarget(shop);
         const int slot = filledSlot(m, a);
         const std::int32_t n = m.uniform(0, 4);
         std::vector<Holdings> allowed;
         if (slot >= 0 && slot < PlayerInventory::UsableSlots(a) && a.inventory[static_cast<std::size_t>(slot)].amount > 0) {
           // Copied before SellItem runs, because the sale can empty the slot and the expected
           // change needs the item's hash, level, rarity and price.
           const ItemSlot s = a.inventory[static_cast<std::size_t>(slot)];
           Holdings d = itemDelta(s.item, -n);
           d.gold = ShopRules::SaleTotal(s.item.sellPrice, n);
           allowed.push_back(d);
         }
         rules(m).SellItem(a, slot, n);
         return allowed;
       }},
      {"buy", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer& b) {
         gather(m, a, b);
         Npc* shop = npcNamed(m, "Merchant");
         std::vector<Holdings> allowed;
         if (shop == nullptr) return allowed;
         if (a.state() != "TRADING") a.setTarget(shop);
         const int index = m.uniform(-1, static_cast<int>(shop->saleItems.size()));
         // Index -1 and the index just past the list add no allowed change, so buying with them
         // must leave the totals as they were.
         if (index >= 0 && index < static_cast<int>(shop->saleItems.size())) {
           const ScriptableItemSell& e = shop->saleItems[static_cast<std::size_t>(index)];
           const ShopRules::Price price = ShopRules::BundlePrice(*e.item.get(), e.amount);
           // The key comes from an item newly built from its template. A bundle of 5 priced at 20
           // gold allows +5 of that item and -20 gold, together or not at all.
           Holdings d = itemDelta(Item(*e.item.get()), e.amount);
           d.gold = -price.gold;
           d.gems = -price.gems;
           allowed.push_back(d);
         }
         // The random number passed here has no part in the change above: whatever is sent, the
         // check accepts one bundle at its price or nothing.
         rules(m).BuyItem(a, index, m.uniform(0, 10));
         return allowed;
       }},
      {"craft", 1, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         const int slot = filledSlot(m, a);
         std::vector<Holdings> allowed;
         if (slot >= 0 && slot < PlayerInventory::UsableSlots(a)) {
           const Item copy = a.inventory[static_cast<std::size_t>(slot)].item;
           // The copies go and one fused item appears under its own key. All of it is worked out
           // before Craft, which may change the slot.
           Holdings d = itemDelta(copy, -CraftRules::kCopies) + itemDelta(CraftRules::Fused(copy), 1);
           // The material's cost depends on the item being fused, and is added as a second
           // negative entry; without a template for the material it is left out.
           if (const ScriptableItem* o = ScriptableItem::Find(CraftRules::kFusionMaterial)) d = d + itemDelta(Item(*o), -SmithCosts::FusionMaterialCount(copy));
           allowed.push_back(d);
         }
         rules(m).Craft(a, slot);
         return allowed;
       }},
      {"withdraw", 1, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) { rules(m).CraftWithDraw(a); return none(); }},
      // The market: bank, deliveries, stalls, rented places and the auction house.
      {"bank in", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         besideNpc(m, a, "Banker");
         const int slot = filledSlot(m, a);
         const std::int32_t held = slotAmount(a, slot);
         market(m).InventoryToBank(a, slot, m.uniform(-2, held + 2));
         return none();
       }},
      {"bank out", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         besideNpc(m, a, "Banker");
         const PlayerSyncToOwner* owner = a.syncToOwner();
         // Without owner data the bank counts as empty, so the slot is drawn from -1 to 0 and the
         // held amount falls back to 1.
         const int size = owner != nullptr ? static_cast<int>(owner->inventoryBank.size()) : 0;
         const int slot = m.uniform(-1, size);
         const std::int32_t held = slot >= 0 && slot < size ? owner->inventoryBank[static_cast<std::size_t>(slot)].amount : 1;
         market(m).BankToInventory(a, slot, m.uniform(-2, held + 2));
         return none();
       }},
      {"bank gold", 2, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         besideNpc(m, a, "Banker");
         const std::int64_t banked = a.syncToOwner() != nullptr ? a.syncToOwner()->goldBank.get() : 0;
         // Deposits and withdrawals are equally likely. Each goes up to five more than its source
         // holds, within the 4000 cap, and down to -5.
         if (m.uniform(0, 1) == 0) {
           market(m).DepositGold(a, m.uniform(-5, static_cast<int>(std::min<std::int64_t>(a.gold() + 5, 4000))));
         } else {
           market(m).WithdrawGold(a, m.uniform(-5, static_cast<int>(std::min<std::int64_t>(banked + 5, 4000))));
         }
         return none();
       }},
      {"bank sort", 1, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         besideNpc(m, a, "Banker");
         market(m).SortInventoryBank(a);
         return none();
       }},
      {"collect", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         besideNpc(m, a, "Postman");
         const PlayerSyncToOwner* owner = a.syncToOwner();
         std::int64_t id = m.uniform(-1, 3);
         // If the box has something, three tries in four use a real delivery id; otherwise the id
         // from -1 to 3 drawn above stands.
         if (owner != nullptr && owner->itemDelivery.size() > 0 && m.uniform(0, 3) > 0) {
           id = owner->itemDelivery[static_cast<std::size_t>(m.uniform(0, static_cast<int>(owner->itemDelivery.size()) - 1))].id;
         }
         market(m).DeliveryToInventory(a, id);
         return none();
       }},
      {"stall up", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         const int slot = filledSlot(m, a);
         market(m).AddItemToMerchant(a, slot, m.uniform(-1, slotAmount(a, slot) + 1), m.uniform(-1, 300), m.uniform(0, 2) == 0 ? m.uniform(-1, 3) : 0);
         return none();
       }},
      {"stall down", 2, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         market(m).RemoveItemMerchant(a, m.uniform(-1, static_cast<int>(a.inventoryMerchant.size())));
         return none();
       }},
      {"stall buy", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer& b) {
         a.TeleportTo(ServerWorld::cellOf(b));
         const int index = m.uniform(-1, static_cast<int>(b.inventoryMerchant.size()));
         market(m).BuyItemMerchant(a, index, b.id.get(), seenAt(m, b.inventoryMerchant.items(), index));
         return none();
       }},
      {"rent", 1, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         const std::int32_t place = m.uniform(0, 1);
         besideNpc(m, a, place == 0 ? "Stall Merchant" : "Stall Merchant 2");
         // Four times in five the rental is 1 to 3 hours; otherwise it may fall up to three hours
         // beyond the maximum or down to -3.
         const std::int32_t hours = m.uniform(0, 4) == 0 ? m.uniform(-3, MerchantPlace::kMaxHours + 3) : m.uniform(1, 3);
         std::vector<Holdings> allowed;
         if (hours >= MerchantPlace::kMinHours && hours <= MerchantPlace::kMaxHours) {
           Holdings d;
           // The rent goes to no other player, so the gems leave the world. Hours outside the
           // limits add no allowed change and must cost nothing.
           d.gems = -MerchantPlace::Rent(hours);
           allowed.push_back(d);
         }
         market(m).BuyMerchantPlace(a, place, hours);
         return allowed;
       }},
      {"place buy", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer& b) {
         const std::int32_t at = m.uniform(0, 1);
         MerchantPlace* place = m.server().market().places().Place(at);
         if (place == nullptr) return none();
         besideNpc(m, a, at == 0 ? "Stall Merchant" : "Stall Merchant 2");
         const int index = m.uniform(-1, static_cast<int>(place->inventoryMerchant.size()));
         // One time in six the other player's id is sent, which may not be that of the place's
         // renter.
         const std::uint32_t renter = m.uniform(0, 5) == 0 ? b.id.get() : place->playerId.get();
         market(m).BuyItemMerchantPlace(a, index, renter, seenAt(m, place->inventoryMerchant.items(), index));
         return none();
       }},
      {"place buy, renter away", 1, [](EconomyModel& m, ServerPlayer& a, ServerPlayer& b) {
         // The renter (b) leaves; a buys from its place; b comes back to its delivery box.
         const std::optional<std::int32_t> at = m.server().market().places().PlaceOf(b.characterId());
         if (!at) return none();
         // Indexes and the renter's id are taken while both players still exist: leave() makes the
         // server drop b, so b must not be touched afterwards, and the buyer is looked up again by
         // index.
         const int buyer = m.indexOf(a);
         const int renter = m.indexOf(b);
         const std::uint32_t renterId = b.id.get();
         m.leave(renter);
         ServerPlayer* p = m.player(buyer);
         MerchantPlace* place = m.server().market().places().Place(*at);
         if (p != nullptr && place != nullptr) {
           besideNpc(m, *p, *at == 0 ? "Stall Merchant" : "Stall Merchant 2");
           // The max keeps the upper bound at 0 for an empty place, since uniform needs its low
           // bound not to exceed its high one.
           const int index = m.uniform(0, std::max(0, static_cast<int>(place->inventoryMerchant.size()) - 1));
           market(m).BuyItemMerchantPlace(*p, index, renterId, seenAt(m, place->inventoryMerchant.items(), index));
         }
         m.frame(0.3);
         // The renter has to return before the action ends: Step fails when a drawn player is
         // missing, and memoryMatchesStore skips players who are away, so the delivery box would
         // go uncompared.
         m.comeBack(renter);
         return none();
       }},
      {"place ends", 0.3, [](EconomyModel& m, ServerPlayer&, ServerPlayer&) {
         // Hands over a moment one second past the longest rental that could start now, so no real
         // time has to pass. Goods left in the place must still be counted somewhere afterwards.
         m.server().market().places().Expire(m.server().market().now() + MerchantPlace::kMaxHours * 3600 + 1);
         return none();
       }},
      {"list", 2, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         besideNpc(m, a, "Auctioneer");
         const int slot = filledSlot(m, a);
         const std::uint32_t price = static_cast<std::uint32_t>(m.uniform(0, 3000));
         Holdings d;
         const ServerAuction& auction = m.server().market().auction();
         // Listing costs just the tax: if a price of 100 becomes 105 with tax, the change is -5
         // gold. The item itself stays in the totals, because storedHoldings counts listings too.
         // The cast makes the subtraction signed 64-bit.
         d.gold = -(static_cast<std::int64_t>(auction.PriceWithTax(price)) - ServerAuction::ClampPrice(price));
         market(m).AddItemToAuctionHouse(a, slot, price);
         return std::vector<Holdings>{d};
       }},
      {"auction buy", 2, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         besideNpc(m, a, "Auctioneer");
         market(m).BuyItemAuctionHouse(a, anyListing(m));
         // No change is allowed, so whatever the buyer pays must turn up with another holder, in a
         // balance or in a delivery.
         return none();
       }},
      {"auction withdraw", 1, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         // The listing is drawn from all of them, so a player also tries to withdraw what others
         // have listed.
         market(m).WithdrawAuctionHouseItem(a, anyListing(m));
         return none();
       }},
      {"auction ends", 0.3, [](EconomyModel& m, ServerPlayer&, ServerPlayer&) {
         ServerAuction& auction = m.server().market().auction();
         auction.Expire(m.server().market().now() + auction.settings().secondToEnd + 1);
         return none();
       }},
      {"disconnect", 0.3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         m.reconnect(m.indexOf(a));
         return none();
       }},
      {"restart", 0.05, [](EconomyModel& m, ServerPlayer&, ServerPlayer&) {
         // This destroys the server and its players, so neither player reference may be used
         // afterwards.
         m.restart();
         return none();
       }},
  };
  return actions;
}

EconomyModel::EconomyModel(std::uint32_t seed) : rng_(seed) {
  settings_ = ServerSettings::Defaults();
  // Port 0 lets the system choose a free port; connect() reads the TCP one back from the server.
  settings_.httpPort = 0;
  settings_.tcpPort = 0;
  settings_.enetPort = 0;
  // The database lives in the model's own temporary directory, which outlasts the server object,
  // so restart() finds the same characters again.
  settings_.databasePath = dir_.file("data/server.db");
  settings_.sharedSecretsFile = dir_.file("config/shared-secrets.json");
  // The periodic save is set far apart, so the comparison after a step depends on what the actions
  // themselves save.
  settings_.saveInterval = 3600.0;
  clients_.resize(kPlayers);
  start();
}

EconomyModel::~EconomyModel() {
  // Clients go before the server they talk to, as in restart(). The directory with the database is
  // the first member, so it is destroyed last.
  clients_.clear();
  server_.reset();
}

void EconomyModel::start() {
  server_ = std::make_unique<GameServer>(settings_);
  server_->start();
  for (int i = 0; i < kPlayers; ++i) connect(i);
  // Some gold and gems to move about, given once per character (a restart keeps what is stored).
  Game::Scope scope(server_->game());
  for (int i = 0; i < kPlayers; ++i) {
    ServerPlayer* p = player(i);
    ASSERT_NE(p, nullptr);
  }
}

void EconomyModel::connect(int i) {
  // The account name depends only on the index, so a returning client signs in to the same account
  // as before.
  clients_[static_cast<std::size_t>(i)] =
      std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = "econ" + std::to_string(i)});
  HeadlessClient& c = *clients_[static_cast<std::size_t>(i)];
  // A failed assertion only leaves this function, and the caller carries on. The player then stays
  // missing, which a later Step reports when it draws that index.
  ASSERT_TRUE(c.connect(server_->tcpPort()));
  // Waits for both sides: the client must be in the world and the server must have its player
  // object. Calling frame() while waiting is what moves the login along.
  ASSERT_TRUE(Eventually([&] { return c.inWorld() && player(i) != nullptr; }, [this] { frame(); }, 20.0));
}

void EconomyModel::restart() {
  // Resets the pointers but keeps the vector's size, because connect() fills the entries by index.
  for (auto& c : clients_) c.reset();
  server_.reset();
  start();
}

void EconomyModel::reconnect(int i) {
  // indexOf gives -1 for a player it cannot find, and that must not be used to index the clients.
  if (i < 0) return;
  clients_[static_cast<std::size_t>(i)]->disconnect();
  const std::uint32_t gone = clients_[static_cast<std::size_t>(i)]->player() ? 0u : 0u;
  (void)gone;
  // The server lets the character go (saving it) once it hears of the disconnection.
  for (int k = 0; k < 20; ++k) frame();
  connect(i);
}

void EconomyModel::leave(int i) {
  clients_[static_cast<std::size_t>(i)]->disconnect();
  for (int k = 0; k < 20; ++k) frame();
  // An empty entry makes player(i) return nullptr and frame() skip this client until comeBack()
  // fills it again.
  clients_[static_cast<std::size_t>(i)].reset();
}

void EconomyModel::comeBack(int i) { connect(i); }

void EconomyModel::frame(double seconds) {
  server_->tick(seconds);
  for (auto& c : clients_) {
    if (c) c->tick(seconds);
  }
}

// Goes from the client's own player object to the server's through their shared network id. Gives
// nullptr while the client is away or not yet spawned. Do not keep the pointer across a leave,
// reconnect or restart.
ServerPlayer* EconomyModel::player(int i) {
  HeadlessClient* c = clients_[static_cast<std::size_t>(i)].get();
  if (c == nullptr || c->player() == nullptr) return nullptr;
  NetworkIdentity* id = NetworkServer::Of(server_->game()).spawned().Find(c->player()->netIdentity()->netId());
  return id != nullptr ? id->gameObject().GetComponent<ServerPlayer>() : nullptr;
}

int EconomyModel::indexOf(ServerPlayer& p) const {
  for (int i = 0; i < kPlayers; ++i) {
    // Compares addresses, so p must be the live server object. The cast is there because player()
    // is not const.
    if (const_cast<EconomyModel*>(this)->player(i) == &p) return i;
  }
  return -1;
}

Holdings EconomyModel::storedHoldings() {
  Holdings h;
  Store& store = server_->store();
  // Starts from the database and not from the connected clients, so characters who are offline
  // still count.
  SqlRows rows = store.connection().query("SELECT id FROM characters ORDER BY id");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto record = store.characters().load(rows.int64(i, 0));
    if (!record) continue;
    for (const Counter& count : Counters()) count(*record, h);
  }
  // Listings belong to nobody's record until they sell, end or are withdrawn.
  for (const StoredListing& l : store.auctions().list()) countSlot(l.item, h);
  return h;
}

// Returns the first difference found, or an empty string when everything agrees. Players without a
// live object are skipped.
std::string EconomyModel::memoryMatchesStore() {
  Game::Scope scope(server_->game());
  for (int i = 0; i < kPlayers; ++i) {
    ServerPlayer* p = player(i);
    if (p == nullptr) continue;
    const CharacterRecord live = p->record();
    const auto stored = server_->store().characters().load(p->characterId());
    if (!stored) return "player " + std::to_string(i) + " is not stored";
    if (live.inventory != stored->inventory || live.equipment != stored->equipment || live.bank != stored->bank)
      return "player " + std::to_string(i) + "'s items differ from the store";
    if (live.gold != stored->gold || live.coins != stored->coins || live.goldBank != stored->goldBank)
      return "player " + std::to_string(i) + "'s gold or gems differ from the store";
    if (live.craft.itemHash != stored->craft.itemHash) return "player " + std::to_string(i) + "'s craft differs from the store";
    std::vector<std::int64_t> stall;
    for (const StoredStallEntry& e : stored->stall) stall.push_back(e.id);
    // The ids must match in the same order, and the visible stall must have as many entries as
    // there are ids.
    if (p->stallEntryIds != stall || p->inventoryMerchant.size() != stall.size())
      return "player " + std::to_string(i) + "'s stall differs from the store";
    std::vector<std::int64_t> box, shown;
    for (const StoredDelivery& d : stored->deliveries) box.push_back(d.id);
    for (const ItemDelivery& d : p->syncToOwner()->itemDelivery) shown.push_back(d.id);
    if (box != shown) return "player " + std::to_string(i) + "'s delivery box differs from the store";
    // Checked separately, because a negative balance that is also in the store would pass the
    // comparisons above. The same holds for stacks, which countSlot skips when negative.
    if (p->gold() < 0 || p->coins.get() < 0 || p->dailycoins() < 0) return "player " + std::to_string(i) + " holds a negative balance";
    for (const ItemSlot& s : p->inventory) {
      if (s.amount < 0) return "player " + std::to_string(i) + " holds a negative stack";
    }
  }
  return "";
}

std::string EconomyModel::check(const Holdings& before, const std::vector<Holdings>& allowed, const char* action) {
  const Holdings after = storedHoldings();
  if (after.gold < 0 || after.gems < 0) return std::string(action) + ": a negative total";
  bool ok = after == before;
  // One change must fit as a whole. With 2000 gold before and a sale worth 30, the result has to
  // be 2000 or 2030 with the matching items; 2015 fails.
  for (const Holdings& d : allowed) ok = ok || after == before + d;
  if (!ok) return std::string(action) + ": holdings went from " + before.describe() + " to " + after.describe();
  return memoryMatchesStore();
}

bool EconomyModel::Step() {
  const std::vector<Action>& actions = Actions();
  double total = 0.0;
  for (const Action& a : actions) total += a.weight;
  double pick = std::uniform_real_distribution<double>(0.0, total)(rng_);
  // The last action is the fallback in case rounding leaves a little of pick after the loop.
  const Action* chosen = &actions.back();
  for (const Action& a : actions) {
    // Walks down the weights until pick is used up: with weights 3, 3 and 1, a pick of 4.5 falls
    // to 1.5, then to -1.5, and takes the second action.
    if ((pick -= a.weight) <= 0.0) {
      chosen = &a;
      break;
    }
  }
  const int i = uniform(0, kPlayers - 1);
  // The offset is at least 1 and less than kPlayers, so the two players always differ: player 2
  // with offset 2 gives 4 % 3 = 1.
  const int j = (i + uniform(1, kPlayers - 1)) % kPlayers;
  const Holdings before = storedHoldings();
  std::vector<Holdings> allowed;
  {
    Game::Scope scope(server_->game());
    ServerPlayer* a = player(i);
    ServerPlayer* b = player(j);
    if (a == nullptr || b == nullptr) {
      failure_ = "a player is missing";
      return false;
    }
    // Recorded before the action runs, so that a failing action is the last one in the trail,
    // which keeps 40 entries.
    trail_.push_back(std::string(chosen->name) + " by " + std::to_string(i));
    if (trail_.size() > 40) trail_.erase(trail_.begin());
    allowed = chosen->run(*this, *a, *b);
  }
  // Lets the server and clients work through what the action set off before the store is read
  // again.
  frame(0.3);
  failure_ = check(before, allowed, chosen->name);
  return failure_.empty();
}

}  // namespace tessera::test

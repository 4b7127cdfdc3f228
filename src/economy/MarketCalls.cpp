/*
 * Connects both ends of the market's remote calls. A sender passes a call name and its arguments
 * to SendCommand; the function registered under that name finds the MarketServerRules of the
 * player's Game and hands the arguments over. Answers travel the other way through SendTargetRpc
 * to the target handlers, which first change the MarketRegistry and then notify a window's
 * callback. Names, argument order and argument types therefore have to agree between a sender, its
 * entry in Register and the function bound there.
 */
#include "economy/MarketCalls.hpp"

#include <algorithm>
#include <string>

#include "data/ScriptableItem.hpp"
#include "economy/MarketRegistry.hpp"
#include "engine/Game.hpp"
#include "player/Player.hpp"
#include "social/PlayerCalls.hpp"

namespace tessera {

namespace {

// Each body reads its arguments (the registration did) and hands them on when a server is there.
template <class F>
void withRules(Player& p, F f) {
  // The pointer is null until a game server sets it, and the call then ends without an answer. f
  // runs before this returns, which is why the lambdas below can capture their arguments by
  // reference.
  if (MarketServerRules* r = MarketRegistry::of(p.game()).rules) f(*r);
}

// Index and amount go on exactly as received. Range checks belong to the rules, here and in the
// other command bodies.
void inventoryToBank(Player& p, std::int32_t index, std::int32_t amount) {
  withRules(p, [&](auto& r) { r.InventoryToBank(p, index, amount); });
}
void bankToInventory(Player& p, std::int32_t index, std::int32_t amount) {
  withRules(p, [&](auto& r) { r.BankToInventory(p, index, amount); });
}
void deliveryToInventory(Player& p, std::int64_t id) { withRules(p, [&](auto& r) { r.DeliveryToInventory(p, id); }); }
void depositGold(Player& p, std::int64_t amount) { withRules(p, [&](auto& r) { r.DepositGold(p, amount); }); }
void withdrawGold(Player& p, std::int64_t amount) { withRules(p, [&](auto& r) { r.WithdrawGold(p, amount); }); }
void sortInventoryBank(Player& p) { withRules(p, [&](auto& r) { r.SortInventoryBank(p); }); }

void addItemToMerchant(Player& p, std::int32_t index, std::int32_t amount, std::int64_t gold, std::int64_t coins) {
  withRules(p, [&](auto& r) { r.AddItemToMerchant(p, index, amount, gold, coins); });
}
void removeItemMerchant(Player& p, std::int32_t index) { withRules(p, [&](auto& r) { r.RemoveItemMerchant(p, index); }); }
// The last four arguments are put back together as a SeenEntry, in the order of its fields. Hash
// and amount share one type, and so do gold and coins, so a swapped pair would still compile and
// describe a different entry.
void buyItemMerchant(Player& p, std::int32_t index, std::uint32_t owner, std::int32_t hash, std::int32_t amount,
                     std::int64_t gold, std::int64_t coins) {
  withRules(p, [&](auto& r) { r.BuyItemMerchant(p, index, owner, {hash, amount, gold, coins}); });
}
void buyItemMerchantPlace(Player& p, std::int32_t index, std::uint32_t renter, std::int32_t hash, std::int32_t amount,
                          std::int64_t gold, std::int64_t coins) {
  withRules(p, [&](auto& r) { r.BuyItemMerchantPlace(p, index, renter, {hash, amount, gold, coins}); });
}
void buyMerchantPlace(Player& p, std::int32_t place, std::int32_t hours) {
  withRules(p, [&](auto& r) { r.BuyMerchantPlace(p, place, hours); });
}

void auctionHouseItems(Player& p) { withRules(p, [&](auto& r) { r.AuctionHouseItems(p); }); }
void buyItemAuctionHouse(Player& p, std::uint32_t id) { withRules(p, [&](auto& r) { r.BuyItemAuctionHouse(p, id); }); }
void calculateTax(Player& p, std::int32_t index, std::uint32_t price) {
  withRules(p, [&](auto& r) { r.CalculateTaxToSellToAuctionHouse(p, index, price); });
}
// Auction prices are unsigned 32-bit, at most 4294967295, while stall prices are 64-bit.
void addItemToAuctionHouse(Player& p, std::int32_t index, std::uint32_t price) {
  withRules(p, [&](auto& r) { r.AddItemToAuctionHouse(p, index, price); });
}
void withdrawAuctionHouseItem(Player& p, std::uint32_t id) {
  withRules(p, [&](auto& r) { r.WithdrawAuctionHouseItem(p, id); });
}

// Has to arrive before the first batch of a new list, because targetAdd only appends: without it,
// listings from the previous request would stay mixed in with the new ones.
void targetClean(Player& p) {
  MarketRegistry& m = MarketRegistry::of(p.game());
  m.auctionListings.clear();
  if (m.onListings) m.onListings();
}
// The callback runs after each batch, so a window can be told of a list that is still growing and
// should redraw from auctionListings as it stands.
void targetAdd(Player& p, std::vector<ItemAuctionHouse> batch) {
  MarketRegistry& m = MarketRegistry::of(p.game());
  MarketCalls::AppendListings(m.auctionListings, batch);
  if (m.onListings) m.onListings();
}
// The quote is stored before the callback runs, so a listener sees the same values in the registry
// as in its argument. A new quote replaces the last one; index and price come along so that a
// window can tell which question was answered.
void targetShowSell(Player& p, std::int32_t index, std::uint32_t price, std::uint32_t priceWithTax) {
  MarketRegistry& m = MarketRegistry::of(p.game());
  m.quote = MarketRegistry::Quote{index, price, priceWithTax};
  if (m.onQuote) m.onQuote(*m.quote);
}

// A hash with no item data gives an empty name, which puts such a listing at the front of the
// sorted list instead of failing.
std::string itemName(const ItemAuctionHouse& l) {
  const ScriptableItem* data = ScriptableItem::Find(l.itemSlot.item.hash);
  return data != nullptr ? data->itemName : std::string();
}

}  // namespace

MarketRegistry& MarketRegistry::of(Game& game) { return game.service<MarketRegistry>(); }

// Using &= rather than && means that a failed registration does not stop the ones after it. The
// result is true only if all of them succeeded.
bool MarketCalls::Register() {
  bool ok = true;
  ok &= PlayerCalls::Command("CmdInventoryToBank", &inventoryToBank);
  ok &= PlayerCalls::Command("CmdBankToInventory", &bankToInventory);
  ok &= PlayerCalls::Command("CmdDeliveryToInventory", &deliveryToInventory);
  ok &= PlayerCalls::Command("CmdDepositGold", &depositGold);
  ok &= PlayerCalls::Command("CmdWithdrawGold", &withdrawGold);
  ok &= PlayerCalls::Command("CmdSortInventoryBank", &sortInventoryBank);
  ok &= PlayerCalls::Command("CmdAddItemToMerchant", &addItemToMerchant);
  ok &= PlayerCalls::Command("CmdRemoveItemMerchant", &removeItemMerchant);
  ok &= PlayerCalls::Command("CmdBuyItemMerchant", &buyItemMerchant);
  ok &= PlayerCalls::Command("CmdBuyItemMerchantPlace", &buyItemMerchantPlace);
  ok &= PlayerCalls::Command("CmdBuyMerchantPlace", &buyMerchantPlace);
  ok &= PlayerCalls::Command("CmdAuctionHouseItems", &auctionHouseItems);
  ok &= PlayerCalls::Command("CmdBuyItemAuctionHouse", &buyItemAuctionHouse);
  ok &= PlayerCalls::Command("CmdCalculateTaxToSellToAuctionHouse", &calculateTax);
  ok &= PlayerCalls::Command("CmdAddItemToAuctionHouse", &addItemToAuctionHouse);
  ok &= PlayerCalls::Command("CmdWithdrawAuctionHouseItem", &withdrawAuctionHouseItem);
  ok &= PlayerCalls::Target("TargetCleanAuctionHouseItems", &targetClean);
  ok &= PlayerCalls::Target("TargetAddAuctionHouseItems", &targetAdd);
  ok &= PlayerCalls::Target("TargetShowWindowSellToAuctionHouse", &targetShowSell);
  return ok;
}

// "Player" is the class the call belongs to on the wire, not MarketCalls. The senders check
// nothing themselves and return no result.
void MarketCalls::CmdInventoryToBank(Player& self, std::int32_t index, std::int32_t amount) {
  self.SendCommand("Player", "CmdInventoryToBank", index, amount);
}
void MarketCalls::CmdBankToInventory(Player& self, std::int32_t index, std::int32_t amount) {
  self.SendCommand("Player", "CmdBankToInventory", index, amount);
}
void MarketCalls::CmdDeliveryToInventory(Player& self, std::int64_t deliveryId) {
  self.SendCommand("Player", "CmdDeliveryToInventory", deliveryId);
}
void MarketCalls::CmdDepositGold(Player& self, std::int64_t amount) { self.SendCommand("Player", "CmdDepositGold", amount); }
void MarketCalls::CmdWithdrawGold(Player& self, std::int64_t amount) {
  self.SendCommand("Player", "CmdWithdrawGold", amount);
}
void MarketCalls::CmdSortInventoryBank(Player& self) { self.SendCommand("Player", "CmdSortInventoryBank"); }

void MarketCalls::CmdAddItemToMerchant(Player& self, std::int32_t index, std::int32_t amount, std::int64_t gold,
                                       std::int64_t coins) {
  self.SendCommand("Player", "CmdAddItemToMerchant", index, amount, gold, coins);
}
void MarketCalls::CmdRemoveItemMerchant(Player& self, std::int32_t index) {
  self.SendCommand("Player", "CmdRemoveItemMerchant", index);
}
// The entry is sent as four plain values, which buyItemMerchant reassembles. They let the server
// notice a stall that changed after the buyer looked: if the window showed 50 gold and the owner
// has since asked 500, seen.gold is still 50 and no longer matches the entry at that index.
void MarketCalls::CmdBuyItemMerchant(Player& self, std::int32_t index, std::uint32_t owner,
                                     const MarketServerRules::SeenEntry& seen) {
  self.SendCommand("Player", "CmdBuyItemMerchant", index, owner, seen.itemHash, seen.amount, seen.gold, seen.coins);
}
void MarketCalls::CmdBuyItemMerchantPlace(Player& self, std::int32_t index, std::uint32_t renter,
                                          const MarketServerRules::SeenEntry& seen) {
  self.SendCommand("Player", "CmdBuyItemMerchantPlace", index, renter, seen.itemHash, seen.amount, seen.gold,
                   seen.coins);
}
void MarketCalls::CmdBuyMerchantPlace(Player& self, std::int32_t place, std::int32_t hours) {
  self.SendCommand("Player", "CmdBuyMerchantPlace", place, hours);
}

void MarketCalls::CmdAuctionHouseItems(Player& self) { self.SendCommand("Player", "CmdAuctionHouseItems"); }
void MarketCalls::CmdBuyItemAuctionHouse(Player& self, std::uint32_t id) {
  self.SendCommand("Player", "CmdBuyItemAuctionHouse", id);
}
void MarketCalls::CmdCalculateTaxToSellToAuctionHouse(Player& self, std::int32_t index, std::uint32_t price) {
  self.SendCommand("Player", "CmdCalculateTaxToSellToAuctionHouse", index, price);
}
void MarketCalls::CmdAddItemToAuctionHouse(Player& self, std::int32_t index, std::uint32_t price) {
  self.SendCommand("Player", "CmdAddItemToAuctionHouse", index, price);
}
void MarketCalls::CmdWithdrawAuctionHouseItem(Player& self, std::uint32_t id) {
  self.SendCommand("Player", "CmdWithdrawAuctionHouseItem", id);
}
void MarketCalls::TargetCleanAuctionHouseItems(Player& self) {
  self.SendTargetRpc(nullptr, "Player", "TargetCleanAuctionHouseItems");
}
// A long list can be split over several calls, since the client adds each batch to what it already
// holds and sorts again.
void MarketCalls::TargetAddAuctionHouseItems(Player& self, const std::vector<ItemAuctionHouse>& listings) {
  self.SendTargetRpc(nullptr, "Player", "TargetAddAuctionHouseItems", listings);
}
void MarketCalls::TargetShowWindowSellToAuctionHouse(Player& self, std::int32_t index, std::uint32_t price,
                                                     std::uint32_t priceWithTax) {
  self.SendTargetRpc(nullptr, "Player", "TargetShowWindowSellToAuctionHouse", index, price, priceWithTax);
}

// Listings with the same name keep the order they arrived in: with Axe (id 1) and Sword (id 2) in
// the list, a batch holding Axe (id 3) gives ids 1, 3, 2. Repeated ids are not filtered out. The
// two arguments must be different vectors, because inserting a vector's own range into itself is
// undefined.
void MarketCalls::AppendListings(std::vector<ItemAuctionHouse>& list, const std::vector<ItemAuctionHouse>& batch) {
  list.insert(list.end(), batch.begin(), batch.end());
  // Names are looked up again for each comparison. They compare by character code, so in ASCII
  // "Zinc" comes before "apple".
  std::stable_sort(list.begin(), list.end(),
                   [](const ItemAuctionHouse& a, const ItemAuctionHouse& b) { return itemName(a) < itemName(b); });
}

}  // namespace tessera

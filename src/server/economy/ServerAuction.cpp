/*
 * Turns auction commands into settlements, so that a listing is stored or taken together with the
 * deliveries it causes. Add and Buy check everything first, take a MarketSnapshot, change the
 * player in memory, then settle, and restore the snapshot when the settlement is refused; this
 * order must stay. Withdraw and Expire change no player in memory, so they settle with an empty
 * player list and need no snapshot. Quote and Send only inform the client.
 */
#include "server/economy/ServerAuction.hpp"

#include <algorithm>
#include <cmath>

#include "data/ScriptableItem.hpp"
#include "economy/MarketCalls.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerItemUser.hpp"
#include "server/ServerPlayer.hpp"
#include "server/economy/MarketConversions.hpp"
#include "server/economy/MarketSnapshot.hpp"
#include "server/economy/ServerMarket.hpp"
#include "server/economy/ServerStall.hpp"
#include "server/store/Settlement.hpp"
#include "server/store/Store.hpp"

namespace tessera {

std::uint32_t ServerAuction::ClampPrice(std::uint32_t price) {
  return static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(price, AuctionStore::kMinPrice, AuctionStore::kMaxPrice));
}

std::uint32_t ServerAuction::PriceWithTax(std::uint32_t price) const {
  const std::int64_t p = ClampPrice(price);
  // Rounded because the factor is a float: 1.15f lies slightly under 1.15 and gives just less than
  // 15, which truncation would turn into 14 percent. At 10 percent a price of 1005 becomes 1005 +
  // 100 = 1105, the half being dropped by the integer division.
  const std::int64_t percent = std::clamp<std::int64_t>(std::lround((settings_.TaxPct - 1.0) * 100.0), 0, 100);
  return static_cast<std::uint32_t>(p + p * percent / 100);
}

bool ServerAuction::listable(ServerPlayer& seller, std::int32_t index) const {
  if (!ServerMarket::Free(seller) || !market_.NearService(seller, ServerMarket::Service::AuctionHouse)) return false;
  // The range is checked before the cast below, which would turn a negative index into a huge one.
  if (index < 0 || index >= PlayerInventory::UsableSlots(seller)) return false;
  const ItemSlot& slot = seller.inventory[static_cast<std::size_t>(index)];
  const ScriptableItem* data = ScriptableItem::Find(slot.item.hash);
  return slot.amount > 0 && data != nullptr && data->tradable && slot.item.linked == 0;
}

// Changes nothing on the server. Add also checks the gold and the number of listings, so a stack
// that was quoted can still be refused there.
bool ServerAuction::Quote(ServerPlayer& seller, std::int32_t index, std::uint32_t price) {
  if (!listable(seller, index)) return false;
  const std::uint32_t clamped = ClampPrice(price);
  MarketCalls::TargetShowWindowSellToAuctionHouse(seller, index, clamped, PriceWithTax(clamped));
  return true;
}

bool ServerAuction::Add(ServerPlayer& seller, std::int32_t index, std::uint32_t price) {
  if (!seller.PassesRiskyThrottle() || !listable(seller, index)) return false;
  const std::uint32_t clamped = ClampPrice(price);
  const std::int64_t tax = static_cast<std::int64_t>(PriceWithTax(clamped)) - clamped;
  if (seller.gold() < tax) return false;
  if (market_.store().auctions().countBySeller(seller.characterId()) >= settings_.maxByPlayer) return false;

  // Copied before the slot is emptied, since the listing is built from it afterwards.
  const ItemSlot slot = seller.inventory[static_cast<std::size_t>(index)];
  MarketSnapshot before(seller);
  {
    PlayerItemUser user(seller);
    user.inventorySlot(index).amount = 0;
    user.UpdateInventorySlots();
    user.Commit();
  }
  seller.setGold(seller.gold() - tax);
  Settlement s;
  StoredListing listing;
  listing.sellerId = seller.characterId();
  listing.sellerName = seller.nameShow.get();
  listing.item = MarketConversions::ToStored(slot);
  listing.price = clamped;
  listing.ends = market_.now() + settings_.secondToEnd;
  s.listings.push_back(listing);
  if (!market_.Settle({&seller}, s)) {
    before.Restore();
    return false;
  }
  return true;
}

bool ServerAuction::Buy(ServerPlayer& buyer, std::uint32_t id) {
  if (!buyer.PassesRiskyThrottle() || !ServerMarket::Free(buyer) ||
      !market_.NearService(buyer, ServerMarket::Service::AuctionHouse)) {
    return false;
  }
  std::optional<StoredListing> listing = market_.store().auctions().find(id);
  // A listing past its end stays in the store until Expire returns it, so the end is checked here
  // too.
  if (!listing || listing->sellerId == buyer.characterId() || listing->ends <= market_.now()) return false;
  if (buyer.gold() < listing->price) return false;
  const ItemSlot goods = MarketConversions::ToSlot(listing->item);
  if (!ServerStall::CanTake(buyer, goods.item, goods.amount)) return false;

  MarketSnapshot before(buyer);
  buyer.setGold(buyer.gold() - listing->price);
  {
    PlayerItemUser user(buyer);
    user.InventoryAdd(goods.item, goods.amount);
    user.Commit();
  }
  Settlement s;
  s.listingsTaken.push_back(listing->id);
  Settlement::NewDelivery proceeds;
  proceeds.characterId = listing->sellerId;
  proceeds.entry.gold = listing->price;
  s.deliveries.push_back(proceeds);
  if (!market_.Settle({&buyer}, s)) {
    before.Restore();
    return false;
  }
  return true;
}

bool ServerAuction::Withdraw(ServerPlayer& seller, std::uint32_t id) {
  if (!seller.PassesRiskyThrottle() || !ServerMarket::Free(seller)) return false;
  std::optional<StoredListing> listing = market_.store().auctions().find(id);
  if (!listing || listing->sellerId != seller.characterId()) return false;
  Settlement s;
  s.listingsTaken.push_back(listing->id);
  Settlement::NewDelivery back;
  back.characterId = seller.characterId();
  back.entry.item = listing->item;
  s.deliveries.push_back(back);
  return market_.Settle({}, s);
}

ItemAuctionHouse ServerAuction::ToWire(const StoredListing& l, std::int64_t unixNow, double networkNow) {
  // The time left is added to the network clock: ends 1000, unixNow 400 and networkNow 50 give
  // 650. The result is held between 0 and the largest 32-bit value before it is cast.
  const double end = std::max(0.0, networkNow + static_cast<double>(l.ends - unixNow));
  return {static_cast<std::uint32_t>(l.id), MarketConversions::ToSlot(l.item), static_cast<std::uint32_t>(l.price),
          l.sellerName, static_cast<std::uint32_t>(std::min(end, 4294967295.0))};
}

void ServerAuction::Send(ServerPlayer& player) {
  const std::int64_t unixNow = market_.now();
  const double networkNow = player.networkTime();
  MarketCalls::TargetCleanAuctionHouseItems(player);
  std::vector<ItemAuctionHouse> batch;
  // At least 1: a batch is never empty after push_back, so 0 would never match its size, and a
  // negative setting would become huge in the cast. With 50 per batch, 120 live listings go out as
  // 50, 50 and 20.
  const std::size_t per = static_cast<std::size_t>(std::max(1, settings_.maxItemPacket));
  for (const StoredListing& l : market_.store().auctions().list()) {
    if (l.ends <= unixNow) continue;
    batch.push_back(ToWire(l, unixNow, networkNow));
    if (batch.size() == per) {
      MarketCalls::TargetAddAuctionHouseItems(player, batch);
      batch.clear();
    }
  }
  // The client expects at least one add after the clean.
  MarketCalls::TargetAddAuctionHouseItems(player, batch);
}

int ServerAuction::Expire(std::int64_t unixNow) {
  int ended = 0;
  for (const StoredListing& l : market_.store().auctions().ended(unixNow, 64)) {
    Settlement s;
    s.listingsTaken.push_back(l.id);
    Settlement::NewDelivery back;
    back.characterId = l.sellerId;
    back.entry.item = l.item;
    s.deliveries.push_back(back);
    // Each listing has its own settlement, so a refused one is not counted and does not hold back
    // the rest.
    if (market_.Settle({}, s)) ++ended;
  }
  return ended;
}

}  // namespace tessera

/*
 * Moves goods between an inventory and a stall, and from a stall to a buyer. Add, Remove and Buy
 * check first, take a snapshot, change inventories and purses, then settle; a failure restores the
 * snapshots. The stall's two parallel lists, the entries and their store ids, change only after
 * settling, so Restore is not needed for them, and the renter's place is refreshed last. The
 * static helpers hold the rules of a sale that stall places use as well.
 */
#include "server/economy/ServerStall.hpp"

#include <algorithm>
#include <cstdint>

#include "data/ScriptableItem.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerItemUser.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerWorld.hpp"
#include "server/economy/MarketConversions.hpp"
#include "server/economy/MarketSnapshot.hpp"
#include "server/economy/ServerMarket.hpp"
#include "server/economy/ServerMerchantPlaces.hpp"
#include "server/store/Settlement.hpp"

namespace tessera {

namespace {

// An item without data counts as not tradable, and so does one whose linked value is not 0.
bool tradable(const Item& item) {
  const ScriptableItem* data = ScriptableItem::Find(item.hash);
  return data != nullptr && data->tradable && item.linked == 0;
}

// Takes `amount` of the inventory slot; an emptied slot closes up like every other removal.
void takeFromInventory(ServerPlayer& player, std::int32_t index, std::int32_t amount) {
  // Add has already checked the index and that the slot holds enough. Taking 3 of 5 leaves 2 in
  // the slot; taking 5 of 5 leaves 0, and the slots close up.
  PlayerItemUser user(player);
  ItemSlot& slot = user.inventorySlot(index);
  slot.amount -= amount;
  if (slot.amount == 0) user.UpdateInventorySlots();
  user.Commit();
}

}  // namespace

// A PlayerItemUser writes its copy back when it goes: a check must not outlive the change.
bool ServerStall::CanTake(ServerPlayer& player, const Item& item, std::int32_t amount) {
  // The temporary is gone when this statement ends, before the caller changes anything.
  return PlayerItemUser(player).InventoryCanAdd(item, amount);
}

// A stall can change between the buyer's look and the request, and the index may then point at
// another entry or another price. Comparing item, amount and both prices turns such a purchase
// down.
bool ServerStall::Matches(const ItemMerchant& entry, const MarketServerRules::SeenEntry& seen) {
  return entry.item.hash == seen.itemHash && entry.amount == seen.amount && entry.gold == seen.gold &&
         entry.coins == seen.coins;
}

// Gems paid to another player count against the day's allowance for gems given away, as in a trade.
bool ServerStall::CanPay(const ServerPlayer& buyer, const ItemMerchant& entry) {
  // A negative price would make Pay add to the buyer's purse, so it is refused before the balances
  // are compared.
  if (entry.gold < 0 || entry.coins < 0 || buyer.gold() < entry.gold || buyer.coins.get() < entry.coins) return false;
  // Both limits apply to gems: an entry for 50 fails with 80 in the purse when the day's allowance
  // is 30. An entry for gold alone ignores the allowance.
  return entry.coins == 0 || entry.coins <= buyer.dailycoins();
}

// Checks nothing itself: CanPay must have agreed to the same entry first, or a balance could fall
// below zero.
void ServerStall::Pay(ServerPlayer& buyer, const ItemMerchant& entry) {
  buyer.setGold(buyer.gold() - entry.gold);
  buyer.coins.set(buyer.coins.get() - entry.coins);
  if (PlayerSyncToOwner* owner = buyer.syncToOwner(); owner != nullptr && entry.coins > 0) {
    owner->dailycoins.set(static_cast<std::int32_t>(owner->dailycoins.get() - entry.coins));
  }
}

// Compares with the room left before adding, because a signed overflow is undefined. A purse that
// would pass INT64_MAX stops there. This relies on prices that are not negative, which CanPay
// ensures.
void ServerStall::Receive(ServerPlayer& seller, const ItemMerchant& entry) {
  seller.setGold(seller.gold() > INT64_MAX - entry.gold ? INT64_MAX : seller.gold() + entry.gold);
  seller.coins.set(seller.coins.get() > INT64_MAX - entry.coins ? INT64_MAX : seller.coins.get() + entry.coins);
}

// Removes the same index from both lists to keep them parallel. Call it once the sale or removal
// has settled, since the snapshots are not relied on to bring an entry back.
void ServerStall::Drop(ServerPlayer& seller, std::size_t index) {
  if (index < seller.inventoryMerchant.size()) seller.inventoryMerchant.RemoveAt(index);
  if (index < seller.stallEntryIds.size()) {
    seller.stallEntryIds.erase(seller.stallEntryIds.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

bool ServerStall::Add(ServerPlayer& seller, std::int32_t index, std::int32_t amount, std::int64_t gold,
                      std::int64_t coins) {
  if (!ServerMarket::Free(seller) || !seller.PassesRiskyThrottle()) return false;
  if (index < 0 || index >= PlayerInventory::UsableSlots(seller)) return false;
  // A copy, because the item is still needed after takeFromInventory has changed or closed up the
  // slot.
  const ItemSlot slot = seller.inventory[static_cast<std::size_t>(index)];
  if (slot.amount <= 0 || !tradable(slot.item) || amount < 1 || amount > slot.amount) return false;
  // An entry must ask for something, gold or gems or both; 0 and 0 is refused.
  if (gold < 0 || coins < 0 || gold > kMaxGold || coins > kMaxCoins || (gold == 0 && coins == 0)) return false;
  // The clamp comes before the cast, as a negative size would turn into a huge one: -1 gives 0
  // places, 100 gives 64.
  const std::size_t room = static_cast<std::size_t>(std::clamp(seller.inventoryMerchantSize.get(), 0, kMaxSize));
  if (seller.inventoryMerchant.size() >= room || seller.stallEntryIds.size() != seller.inventoryMerchant.size()) {
    return false;
  }

  MarketSnapshot before(seller);
  takeFromInventory(seller, index, amount);
  Settlement s;
  // The entry goes out with id 0; its real id is read back from the same settlement below.
  s.stallAdded.push_back({seller.characterId(), {0, MarketConversions::ToStored(ItemSlot(slot.item, amount)), gold, coins}});
  if (!market_.Settle({&seller}, s)) {
    before.Restore();
    return false;
  }
  // Entry and id are appended together, at the same position in both lists, and before Refresh
  // copies them to the place.
  seller.inventoryMerchant.Add(ItemMerchant{slot.item, amount, gold, coins});
  seller.stallEntryIds.push_back(s.stallAdded.front().entry.id);
  market_.places().Refresh(seller.characterId());
  return true;
}

// Puts the whole entry back into the inventory; a part of it cannot be taken.
bool ServerStall::Remove(ServerPlayer& seller, std::int32_t index) {
  if (!ServerMarket::Free(seller) || !seller.PassesRiskyThrottle()) return false;
  if (index < 0 || static_cast<std::size_t>(index) >= seller.inventoryMerchant.size() ||
      seller.stallEntryIds.size() != seller.inventoryMerchant.size()) {
    return false;
  }
  const ItemMerchant entry = seller.inventoryMerchant[static_cast<std::size_t>(index)];
  // Room is checked before anything changes, so a full inventory leaves the goods on the stall.
  if (!CanTake(seller, entry.item, entry.amount)) return false;

  MarketSnapshot before(seller);
  {
    PlayerItemUser user(seller);
    user.InventoryAdd(entry.item, entry.amount);
    user.Commit();
  }
  Settlement s;
  s.stallTaken.push_back({seller.characterId(), seller.stallEntryIds[static_cast<std::size_t>(index)]});
  if (!market_.Settle({&seller}, s)) {
    before.Restore();
    return false;
  }
  Drop(seller, static_cast<std::size_t>(index));
  market_.places().Refresh(seller.characterId());
  return true;
}

// Buys straight from a seller who is online here and within sight; an absent renter's goods are
// sold through the stall places instead.
bool ServerStall::Buy(ServerPlayer& buyer, std::int32_t index, std::uint32_t ownerId,
                      const MarketServerRules::SeenEntry& seen) {
  if (!ServerMarket::Free(buyer) || !buyer.PassesRiskyThrottle()) return false;
  ServerPlayer* seller = market_.Online(ownerId);
  if (seller == nullptr || seller == &buyer) return false;
  if (ServerWorld::cellOf(buyer).distance(ServerWorld::cellOf(*seller)) > kSight) return false;
  if (index < 0 || static_cast<std::size_t>(index) >= seller->inventoryMerchant.size() ||
      seller->stallEntryIds.size() != seller->inventoryMerchant.size()) {
    return false;
  }
  // A copy, since Drop removes the original at the end.
  const ItemMerchant entry = seller->inventoryMerchant[static_cast<std::size_t>(index)];
  if (!Matches(entry, seen) || !CanPay(buyer, entry)) return false;
  if (!CanTake(buyer, entry.item, entry.amount)) return false;

  // Both sides are saved before Pay, the first change, so a failed settlement leaves neither half
  // of the exchange behind.
  MarketSnapshot buyerBefore(buyer), sellerBefore(*seller);
  Pay(buyer, entry);
  {
    // Committed and gone before settling, so the settled inventory holds the goods and no late
    // write-back follows Restore.
    PlayerItemUser user(buyer);
    user.InventoryAdd(entry.item, entry.amount);
    user.Commit();
  }
  Receive(*seller, entry);
  Settlement s;
  s.stallTaken.push_back({seller->characterId(), seller->stallEntryIds[static_cast<std::size_t>(index)]});
  if (!market_.Settle({&buyer, seller}, s)) {
    buyerBefore.Restore();
    sellerBefore.Restore();
    return false;
  }
  // The index still fits both lists here, because nothing above removed an entry.
  Drop(*seller, static_cast<std::size_t>(index));
  market_.places().Refresh(seller->characterId());
  return true;
}

}  // namespace tessera

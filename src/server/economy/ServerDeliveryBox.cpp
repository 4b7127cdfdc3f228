/*
 * Takes one entry out of a player's delivery box and shows newly settled ones. Take checks the
 * entry, copies the old values, credits the player in memory, then settles; the entry leaves the
 * shown box only after the settlement succeeded, and a refusal puts the old values back. Arrived
 * is called by ServerMarket::Settle once a settlement has gone through.
 */
#include "server/economy/ServerDeliveryBox.hpp"

#include <algorithm>

#include "player/PlayerItemUser.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/ServerPlayer.hpp"
#include "server/economy/MarketConversions.hpp"
#include "server/economy/ServerMarket.hpp"
#include "server/store/Settlement.hpp"

namespace tessera {

bool ServerDeliveryBox::Take(ServerPlayer& player, std::int64_t deliveryId) {
  PlayerSyncToOwner* owner = player.syncToOwner();
  if (owner == nullptr || !ServerMarket::Free(player) ||
      !market_.NearService(player, ServerMarket::Service::Delivery)) {
    return false;
  }
  SyncList<ItemDelivery>& box = owner->itemDelivery;
  auto it = std::find_if(box.begin(), box.end(), [&](const ItemDelivery& d) { return d.id == deliveryId; });
  if (deliveryId <= 0 || it == box.end()) return false;
  const ItemDelivery entry = *it;
  const std::size_t at = static_cast<std::size_t>(it - box.begin());
  // Negative amounts are refused first, which also keeps the subtractions from overflowing. A
  // purse at INT64_MAX - 5 cannot take 10, so the whole entry stays in the box.
  if (entry.gold < 0 || entry.coins < 0 || player.gold() > INT64_MAX - entry.gold ||
      player.coins.get() > INT64_MAX - entry.coins) {
    return false;
  }

  const std::vector<ItemSlot> inventoryBefore = player.inventory.items();
  const std::int64_t goldBefore = player.gold();
  const std::int64_t coinsBefore = player.coins.get();
  if (entry.itemSlot.amount > 0) {
    PlayerItemUser user(player);
    // Asked before the first change, so returning here leaves nothing to undo.
    if (!user.InventoryCanAdd(entry.itemSlot.item, entry.itemSlot.amount)) return false;  // it waits for room
    user.InventoryAdd(entry.itemSlot.item, entry.itemSlot.amount);
    user.Commit();
  }
  player.setGold(goldBefore + entry.gold);
  player.coins.set(coinsBefore + entry.coins);

  Settlement s;
  s.taken.push_back({player.characterId(), deliveryId});
  if (!market_.Settle({&player}, s)) {
    for (std::size_t i = 0; i < inventoryBefore.size() && i < player.inventory.size(); ++i) {
      if (!(player.inventory[i] == inventoryBefore[i])) player.inventory.Set(i, inventoryBefore[i]);
    }
    player.setGold(goldBefore);
    player.coins.set(coinsBefore);
    return false;
  }
  // The index found above is still used here: this settlement carries no deliveries, so Settle
  // adds nothing to a box through Arrived.
  box.RemoveAt(at);
  return true;
}

void ServerDeliveryBox::Arrived(std::int64_t characterId, const StoredDelivery& delivery) {
  ServerPlayer* p = market_.Online(characterId);
  PlayerSyncToOwner* owner = p != nullptr ? p->syncToOwner() : nullptr;
  if (owner != nullptr) owner->itemDelivery.Add(MarketConversions::ToWire(delivery));
}

}  // namespace tessera

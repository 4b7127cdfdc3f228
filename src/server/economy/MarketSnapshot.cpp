/*
 * Copies a player's bag, balances and market stall when constructed and writes them back on
 * Restore.
 */
#include "server/economy/MarketSnapshot.hpp"

#include "player/PlayerSyncToOwner.hpp"
#include "server/ServerPlayer.hpp"

namespace tessera {

namespace {

// Makes the list equal to the saved items with few writes: differing entries are set, missing ones
// added, and extras removed from the end. Going from A, B, C to A, X sets entry 1 and removes
// entry 2.
template <class T>
void restoreList(SyncList<T>& list, const std::vector<T>& items) {
  if (list.items() == items) return;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i >= list.size()) {
      list.Add(items[i]);
    } else if (!(list[i] == items[i])) {
      list.Set(i, items[i]);
    }
  }
  while (list.size() > items.size()) list.RemoveAt(list.size() - 1);
}

}  // namespace

MarketSnapshot::MarketSnapshot(ServerPlayer& player)
    : player_(player),
      inventory_(player.inventory.items()),
      gold_(player.gold()),
      coins_(player.coins.get()),
      dailycoins_(player.dailycoins()),
      stall_(player.inventoryMerchant.items()),
      stallIds_(player.stallEntryIds) {}

void MarketSnapshot::Restore() {
  restoreList(player_.inventory, inventory_);
  player_.setGold(gold_);
  player_.coins.set(coins_);
  if (PlayerSyncToOwner* owner = player_.syncToOwner()) owner->dailycoins.set(dailycoins_);
  restoreList(player_.inventoryMerchant, stall_);
  // Restored with the stall, so the ids again belong to its entries.
  player_.stallEntryIds = stallIds_;
}

}  // namespace tessera

/*
 * Moves stacks and gold between a player's inventory and bank. Each public method asks usable
 * first, then changes the player in memory, and reaches commit only when the change was made.
 * PlayerBank works out the stack moves and the sort; gold is moved here, between two 64-bit
 * balances.
 */
#include "server/economy/ServerBank.hpp"

#include <algorithm>

#include "economy/PlayerBank.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/CharacterCommits.hpp"
#include "server/ServerPlayer.hpp"
#include "server/economy/ServerMarket.hpp"

namespace tessera {

bool ServerBank::usable(ServerPlayer& player) const {
  // The gold methods dereference the owner's part without another check, so the null test belongs
  // here.
  return player.syncToOwner() != nullptr && ServerMarket::Free(player) &&
         market_.NearService(player, ServerMarket::Service::Bank);
}

bool ServerBank::commit(ServerPlayer& player) {
  // The constant true below lets callers chain this behind a change with &&, so a refused move is
  // not committed.
  market_.commits().commit(player);
  return true;
}

bool ServerBank::InventoryToBank(ServerPlayer& player, std::int32_t index, std::int32_t amount) {
  if (!usable(player)) return false;
  PlayerBank bank(player);
  bank.EnsureSize();
  return bank.InventoryToBank(index, amount) && commit(player);
}

bool ServerBank::BankToInventory(ServerPlayer& player, std::int32_t index, std::int32_t amount) {
  if (!usable(player)) return false;
  PlayerBank bank(player);
  bank.EnsureSize();
  return bank.BankToInventory(index, amount) && commit(player);
}

// The gold setters clamp (a negative purse reads 0), so an overdraft must never reach them: it
// would turn into gold from nothing on the other side.
bool ServerBank::DepositGold(ServerPlayer& player, std::int64_t amount) {
  if (!usable(player) || amount < 1 || amount > player.gold()) return false;
  PlayerSyncToOwner& owner = *player.syncToOwner();
  // Written as a subtraction because the sum itself could overflow; amount is at least 1 here, so
  // the subtraction cannot.
  if (owner.goldBank.get() > INT64_MAX - amount) return false;
  player.setGold(player.gold() - amount);
  owner.goldBank.set(owner.goldBank.get() + amount);
  return commit(player);
}

bool ServerBank::WithdrawGold(ServerPlayer& player, std::int64_t amount) {
  if (!usable(player)) return false;
  PlayerSyncToOwner& owner = *player.syncToOwner();
  // The test for amounts below 1 must stay first: with -1, INT64_MAX - amount would overflow.
  if (amount < 1 || amount > owner.goldBank.get() || player.gold() > INT64_MAX - amount) return false;
  owner.goldBank.set(owner.goldBank.get() - amount);
  player.setGold(player.gold() + amount);
  return commit(player);
}

bool ServerBank::Sort(ServerPlayer& player) {
  if (!usable(player)) return false;
  PlayerBank bank(player);
  bank.EnsureSize();
  return bank.SortInventoryBankBasic() && commit(player);
}

}  // namespace tessera

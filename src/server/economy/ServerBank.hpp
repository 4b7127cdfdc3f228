#pragma once

#include <cstdint>

namespace tessera {

class ServerMarket;
class ServerPlayer;

// The bank on the game server: stacks both ways, gold deposits and withdrawals and the sort; the
// list is padded to `inventoryBankSize` before each (the size grows by bought slots and the
// extension item). Each checks everything first (a banker in reach, the player free, every index
// and amount 1..held, what the other side can take) and commits the player at once; it answers
// whether something changed.
class ServerBank {
 public:
  explicit ServerBank(ServerMarket& market) : market_(market) {}

  bool InventoryToBank(ServerPlayer& player, std::int32_t index, std::int32_t amount);
  bool BankToInventory(ServerPlayer& player, std::int32_t index, std::int32_t amount);
  bool DepositGold(ServerPlayer& player, std::int64_t amount);
  bool WithdrawGold(ServerPlayer& player, std::int64_t amount);
  bool Sort(ServerPlayer& player);

 private:
  bool usable(ServerPlayer& player) const;
  bool commit(ServerPlayer& player);

  ServerMarket& market_;
};

}  // namespace tessera

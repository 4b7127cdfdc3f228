#pragma once

#include <cstdint>

namespace tessera {

class ServerMarket;
class ServerPlayer;

// The bank on the game server: stacks both ways, gold deposits and withdrawals, the sort and the
// bank's growth. Each checks everything first (a banker in reach, the player free, every index
// and amount 1..held, what the other side can take) and commits the player at once; it answers
// whether something changed.
class ServerBank {
 public:
  static constexpr std::int32_t kMaxSize = 400;

  explicit ServerBank(ServerMarket& market) : market_(market) {}

  bool InventoryToBank(ServerPlayer& player, std::int32_t index, std::int32_t amount);
  bool BankToInventory(ServerPlayer& player, std::int32_t index, std::int32_t amount);
  bool DepositGold(ServerPlayer& player, std::int64_t amount);
  bool WithdrawGold(ServerPlayer& player, std::int64_t amount);
  bool Sort(ServerPlayer& player);
  // More bank slots (a bought slot, the extension item): the size and the list grow together.
  bool Extend(ServerPlayer& player, std::int32_t slots);

 private:
  bool usable(ServerPlayer& player) const;
  bool commit(ServerPlayer& player);

  ServerMarket& market_;
};

}  // namespace tessera

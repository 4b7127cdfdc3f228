#pragma once

#include <cstdint>
#include <vector>

#include "data/ItemSlot.hpp"
#include "economy/ItemMerchant.hpp"

namespace tessera {

class ServerPlayer;

// What an exchange may change of a player in the world, taken before it changes anything: when
// the store refuses the settlement the world goes back to it, so nobody keeps half an exchange.
class MarketSnapshot {
 public:
  explicit MarketSnapshot(ServerPlayer& player);
  void Restore();

 private:
  ServerPlayer& player_;
  std::vector<ItemSlot> inventory_;
  std::int64_t gold_ = 0;
  std::int64_t coins_ = 0;
  std::int32_t dailycoins_ = 0;
  std::vector<ItemMerchant> stall_;
  std::vector<std::int64_t> stallIds_;
};

}  // namespace tessera

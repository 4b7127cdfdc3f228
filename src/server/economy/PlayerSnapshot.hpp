#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/ItemSlot.hpp"
#include "server/economy/CharacterEconomy.hpp"

namespace tessera {

class ServerPlayer;

// Everything of value a player holds in the world, taken before an exchange so that an
// exchange the store refused can be taken back: the player's state in memory then equals what
// is stored. Only what differs is written back, so observers hear of nothing else.
class PlayerSnapshot {
 public:
  explicit PlayerSnapshot(ServerPlayer& player);
  void Restore() const;

 private:
  ServerPlayer& player_;
  std::vector<ItemSlot> inventory_;
  std::vector<ItemSlot> equipment_;
  std::vector<ItemSlot> bank_;
  std::int64_t gold_ = 0;
  std::int64_t coins_ = 0;
  std::int64_t goldBank_ = 0;
  std::int32_t bankSize_ = 0;
  std::int32_t merchantSize_ = 0;
  std::int32_t dailycoins_ = 0;
  double vipTimer_ = 0.0;
  std::uint8_t grade_ = 0;
  std::string name_;
  std::string craftItem_;
  std::uint8_t craftRarity_ = 0;
  std::uint32_t craftLevel_ = 0;
  std::int32_t craftData0_ = 0;
  double craftTimer_ = 0.0;
  PurchaseMemo purchases_;
};

}  // namespace tessera

#pragma once

#include <cstdint>

#include "economy/ItemMerchant.hpp"
#include "economy/MarketServerRules.hpp"

namespace tessera {

class ServerMarket;
class ServerPlayer;

// Every player's stall on the game server. A stack put on the stall leaves the inventory (the
// stall holds it, in the store too) and comes back when removed; a sale checks that the entry
// is still the one the buyer saw, charges the buyer and pays the seller (gems within the buyer's
// daily allowance) in one settlement with the entry's removal. Nobody buys from their own stall.
class ServerStall {
 public:
  // The most one entry may ask; the seller's purse can take it without overflowing.
  static constexpr std::int64_t kMaxGold = 100000000000000LL;
  static constexpr std::int64_t kMaxCoins = 1000000000LL;
  static constexpr std::int32_t kMaxSize = 64;
  // A buyer sees the stall in the inspect window: the seller stands within sight.
  static constexpr std::int32_t kSight = 16;

  explicit ServerStall(ServerMarket& market) : market_(market) {}

  bool Add(ServerPlayer& seller, std::int32_t index, std::int32_t amount, std::int64_t gold, std::int64_t coins);
  bool Remove(ServerPlayer& seller, std::int32_t index);
  bool Buy(ServerPlayer& buyer, std::int32_t index, std::uint32_t ownerId, const MarketServerRules::SeenEntry& seen);

  // What a buyer must have for an entry, and the change when it is paid (shared with the places).
  static bool CanTake(ServerPlayer& player, const Item& item, std::int32_t amount);
  static bool Matches(const ItemMerchant& entry, const MarketServerRules::SeenEntry& seen);
  static bool CanPay(const ServerPlayer& buyer, const ItemMerchant& entry);
  static void Pay(ServerPlayer& buyer, const ItemMerchant& entry);
  static void Receive(ServerPlayer& seller, const ItemMerchant& entry);
  // The entry leaves the seller's stall (in the world; the store's removal is the settlement's).
  static void Drop(ServerPlayer& seller, std::size_t index);

 private:
  ServerMarket& market_;
};

}  // namespace tessera

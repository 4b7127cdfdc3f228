#pragma once

#include <cstdint>

namespace tessera {

class Player;

// The bodies of the bank, delivery, stall and auction commands, which the game server owns.
// The game code reads every command's arguments and hands them here; without a game server
// attached they are dropped. Nothing the client sends is trusted by an implementation: it
// checks the throttle, the state, every index and amount, and computes every price itself.
class MarketServerRules {
 public:
  virtual ~MarketServerRules() = default;

  // Bank and delivery box.
  virtual void InventoryToBank(Player& p, std::int32_t index, std::int32_t amount) = 0;
  virtual void BankToInventory(Player& p, std::int32_t index, std::int32_t amount) = 0;
  virtual void DeliveryToInventory(Player& p, std::int64_t deliveryId) = 0;
  virtual void DepositGold(Player& p, std::int64_t amount) = 0;
  virtual void WithdrawGold(Player& p, std::int64_t amount) = 0;
  virtual void SortInventoryBank(Player& p) = 0;

  // Stalls: the buyer names the entry it saw (item, amount and prices); anything else is refused.
  struct SeenEntry {
    std::int32_t itemHash = 0;
    std::int32_t amount = 0;
    std::int64_t gold = 0;
    std::int64_t coins = 0;
  };
  virtual void AddItemToMerchant(Player& p, std::int32_t index, std::int32_t amount, std::int64_t gold,
                                 std::int64_t coins) = 0;
  virtual void RemoveItemMerchant(Player& p, std::int32_t index) = 0;
  virtual void BuyItemMerchant(Player& p, std::int32_t index, std::uint32_t owner, const SeenEntry& seen) = 0;
  virtual void BuyItemMerchantPlace(Player& p, std::int32_t index, std::uint32_t renter, const SeenEntry& seen) = 0;
  virtual void BuyMerchantPlace(Player& p, std::int32_t place, std::int32_t hours) = 0;

  // Auction house.
  virtual void AuctionHouseItems(Player& p) = 0;
  virtual void BuyItemAuctionHouse(Player& p, std::uint32_t id) = 0;
  virtual void CalculateTaxToSellToAuctionHouse(Player& p, std::int32_t index, std::uint32_t price) = 0;
  virtual void AddItemToAuctionHouse(Player& p, std::int32_t index, std::uint32_t price) = 0;
  virtual void WithdrawAuctionHouseItem(Player& p, std::uint32_t id) = 0;
};

}  // namespace tessera

#pragma once

#include <cstdint>
#include <vector>

#include "economy/ItemAuctionHouse.hpp"
#include "economy/MarketServerRules.hpp"

namespace tessera {

class Player;

// The remote calls of the bank, the delivery box, the stalls and the auction house. They are
// calls of the Player class on the wire; their bodies hand the arguments to the game server's
// MarketServerRules (commands) or to the client's MarketRegistry (target calls). The senders
// below are what the windows call.
class MarketCalls {
 public:
  static bool Register();

  // Bank and delivery box.
  static void CmdInventoryToBank(Player& self, std::int32_t index, std::int32_t amount);
  static void CmdBankToInventory(Player& self, std::int32_t index, std::int32_t amount);
  static void CmdDeliveryToInventory(Player& self, std::int64_t deliveryId);
  static void CmdDepositGold(Player& self, std::int64_t amount);
  static void CmdWithdrawGold(Player& self, std::int64_t amount);
  static void CmdSortInventoryBank(Player& self);

  // Stalls.
  static void CmdAddItemToMerchant(Player& self, std::int32_t index, std::int32_t amount, std::int64_t gold,
                                   std::int64_t coins);
  static void CmdRemoveItemMerchant(Player& self, std::int32_t index);
  static void CmdBuyItemMerchant(Player& self, std::int32_t index, std::uint32_t owner,
                                 const MarketServerRules::SeenEntry& seen);
  static void CmdBuyItemMerchantPlace(Player& self, std::int32_t index, std::uint32_t renter,
                                      const MarketServerRules::SeenEntry& seen);
  static void CmdBuyMerchantPlace(Player& self, std::int32_t place, std::int32_t hours);

  // Auction house.
  static void CmdAuctionHouseItems(Player& self);
  static void CmdBuyItemAuctionHouse(Player& self, std::uint32_t id);
  static void CmdCalculateTaxToSellToAuctionHouse(Player& self, std::int32_t index, std::uint32_t price);
  static void CmdAddItemToAuctionHouse(Player& self, std::int32_t index, std::uint32_t price);
  static void CmdWithdrawAuctionHouseItem(Player& self, std::uint32_t id);
  static void TargetCleanAuctionHouseItems(Player& self);
  static void TargetAddAuctionHouseItems(Player& self, const std::vector<ItemAuctionHouse>& listings);
  static void TargetShowWindowSellToAuctionHouse(Player& self, std::int32_t index, std::uint32_t price,
                                                 std::uint32_t priceWithTax);

  // The client's handling of a batch: appended, then the whole list sorted by item name (stable).
  static void AppendListings(std::vector<ItemAuctionHouse>& list, const std::vector<ItemAuctionHouse>& batch);
};

}  // namespace tessera

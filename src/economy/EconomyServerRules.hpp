#pragma once

#include <cstdint>
#include <string>

namespace tessera {

class Player;

// The bodies of the economy's commands, which are the game server's: shops, gem purchases,
// trades and the smith services. The game code reads each command's arguments and hands them
// here; without a game server attached they are dropped. Every body checks the whole command
// before it changes anything, and every change of value is written to the store at once.
class EconomyServerRules {
 public:
  virtual ~EconomyServerRules() = default;

  // Shop.
  virtual void BuyItem(Player& p, std::int32_t index, std::int32_t amount) = 0;
  virtual void SellItem(Player& p, std::int32_t index, std::int32_t amount) = 0;

  // Gem purchases.
  virtual void BuyBankSlot(Player& p) = 0;
  virtual void BuyMerchantSlot(Player& p) = 0;
  virtual void BuyInstantCraft(Player& p) = 0;
  virtual void BuyRename(Player& p) = 0;
  virtual void Rename(Player& p, const std::string& newName) = 0;
  virtual void BuyVIP(Player& p) = 0;
  virtual void BuyNameColor(Player& p, std::uint8_t grade) = 0;
  virtual void ReceiptFromTransaction(Player& p, const std::string& receipt) = 0;

  // Trade.
  virtual void TradeRequestSend(Player& p, std::uint32_t otherId) = 0;
  virtual void TradeRequestAccept(Player& p) = 0;
  virtual void TradeRequestDecline(Player& p) = 0;
  virtual void TradeCancel(Player& p) = 0;
  virtual void TradeOfferLock(Player& p) = 0;
  virtual void TradeCancelLock(Player& p) = 0;
  virtual void TradeOfferGold(Player& p, std::int64_t amount) = 0;
  virtual void TradeOfferGem(Player& p, std::int64_t amount) = 0;
  virtual void TradeOfferItemInventory(Player& p, std::int32_t inventoryIndex, std::int32_t amount) = 0;
  virtual void TradeOfferItem(Player& p, std::int32_t inventoryIndex, std::int32_t amount, std::int32_t offerIndex) = 0;
  virtual void UntradeItem(Player& p, std::int32_t offerIndex, bool throttled) = 0;
  virtual void TradeOfferAccept(Player& p) = 0;

  // Smith services.
  virtual void Craft(Player& p, std::int32_t index) = 0;
  virtual void CraftWithDraw(Player& p) = 0;
  virtual void UpgradeItem(Player& p, std::int32_t index) = 0;
  virtual void RecycleItem(Player& p, std::int32_t index, std::int32_t amount) = 0;
};

}  // namespace tessera

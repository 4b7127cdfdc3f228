#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "economy/EconomyServerRules.hpp"
#include "server/economy/CraftService.hpp"
#include "server/economy/GemShop.hpp"
#include "server/economy/ShopService.hpp"
#include "server/economy/TradeService.hpp"

namespace tessera {

class Game;
class ServerPlayer;

// The game server's economy, in one place: it answers every economy command (shops, gem
// purchases and store receipts, trades, the smith services) and follows players in and out of
// the world. A service of the server's Game; GameServer::startEconomy makes it, and a new
// economy service (bank, stalls, auction) is added here beside the others.
class ServerEconomy final : public EconomyServerRules {
 public:
  struct Settings {
    std::string receiptKeyHex;  // the store's receipt key; empty: no receipt is credited
  };

  ServerEconomy(Game& game, Settings settings);
  ~ServerEconomy() override;
  ServerEconomy(const ServerEconomy&) = delete;
  ServerEconomy& operator=(const ServerEconomy&) = delete;

  static ServerEconomy* of(Game& game);

  // Called when a character enters the world: its gem packs follow once its client has it.
  void PlayerEntered(ServerPlayer& p);
  // The player's state while a trade concerns it (see TradeService::StateOf); sends what waits.
  std::optional<std::string> UpdatePlayer(ServerPlayer& p);
  // Ends the player's trade for both sides; called before the character is saved and leaves.
  void PlayerLeft(ServerPlayer& p);

  ShopService& shop() { return shop_; }
  TradeService& trade() { return trade_; }
  CraftService& crafts() { return craft_; }
  GemShop& gems() { return gems_; }

  void BuyItem(Player& p, std::int32_t index, std::int32_t amount) override;
  void SellItem(Player& p, std::int32_t index, std::int32_t amount) override;
  void BuyBankSlot(Player& p) override;
  void BuyMerchantSlot(Player& p) override;
  void BuyInstantCraft(Player& p) override;
  void BuyRename(Player& p) override;
  void Rename(Player& p, const std::string& newName) override;
  void BuyVIP(Player& p) override;
  void BuyNameColor(Player& p, std::uint8_t grade) override;
  void ReceiptFromTransaction(Player& p, const std::string& receipt) override;
  void TradeRequestSend(Player& p, std::uint32_t otherId) override;
  void TradeRequestAccept(Player& p) override;
  void TradeRequestDecline(Player& p) override;
  void TradeCancel(Player& p) override;
  void TradeOfferLock(Player& p) override;
  void TradeCancelLock(Player& p) override;
  void TradeOfferGold(Player& p, std::int64_t amount) override;
  void TradeOfferGem(Player& p, std::int64_t amount) override;
  void TradeOfferItemInventory(Player& p, std::int32_t inventoryIndex, std::int32_t amount) override;
  void TradeOfferItem(Player& p, std::int32_t inventoryIndex, std::int32_t amount, std::int32_t offerIndex) override;
  void UntradeItem(Player& p, std::int32_t offerIndex, bool throttled) override;
  void TradeOfferAccept(Player& p) override;
  void Craft(Player& p, std::int32_t index) override;
  void CraftWithDraw(Player& p) override;
  void UpgradeItem(Player& p, std::int32_t index) override;
  void RecycleItem(Player& p, std::int32_t index, std::int32_t amount) override;

 private:
  Game& game_;
  ShopService shop_;
  TradeService trade_;
  CraftService craft_;
  GemShop gems_;
  std::map<std::uint32_t, double> packsDue_;  // player id -> server time to send the packs at
};

}  // namespace tessera

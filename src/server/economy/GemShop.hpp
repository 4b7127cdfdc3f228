#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "economy/GemPrices.hpp"
#include "economy/ShopAttribute.hpp"

namespace tessera {

class Game;
class ServerPlayer;

// Everything bought with gems on the server (bank and stall slots, renames, VIP time, name
// colours), every price decided here, and the credit of the store's gem packs: a receipt is
// verified with the store's key, its transaction id is written with the gems in one
// transaction and a second credit of the same id is refused.
class GemShop {
 public:
  struct Prices {
    std::int64_t bankSlot = GemPrices::kBankSlot;
    std::int64_t merchantSlot = GemPrices::kMerchantSlot;
    std::int64_t rename = GemPrices::kRename;
    std::int64_t vip = GemPrices::kVip;
    double vipSeconds = GemPrices::kVipSeconds;
    std::int64_t nameColor[4] = {GemPrices::kNameColor[0], GemPrices::kNameColor[1], GemPrices::kNameColor[2],
                                 GemPrices::kNameColor[3]};
  };
  static constexpr std::int32_t kMaxBankSize = 100;
  static constexpr std::int32_t kMaxMerchantSize = 24;

  GemShop(Game& game, std::string receiptKeyHex);

  // The gem packs of the store by product id, as TargetSetPurchase announces them.
  static const std::vector<ShopAttribute>& Packs();
  static std::int64_t GemsOf(std::string_view productId);

  bool BuyBankSlot(ServerPlayer& p);
  bool BuyMerchantSlot(ServerPlayer& p);
  bool BuyRename(ServerPlayer& p);
  // The answer shown in the rename window ("" when nothing was asked).
  std::string Rename(ServerPlayer& p, const std::string& newName);
  bool BuyVIP(ServerPlayer& p);
  bool BuyNameColor(ServerPlayer& p, std::uint8_t grade);
  // True when the receipt's gems were credited now. `transactionId` names the transaction when
  // the client may forget the receipt (credited now or before), and is empty otherwise.
  bool CreditReceipt(ServerPlayer& p, const std::string& receipt, std::string& transactionId);

  // A name the server gave (nobody chose it): its first change is free.
  static bool IsPlaceholderName(std::string_view name);

  Prices prices;

 private:
  bool spend(ServerPlayer& p, std::int64_t gems);

  Game& game_;
  std::string key_;
};

}  // namespace tessera

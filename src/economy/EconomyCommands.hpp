#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "economy/ShopAttribute.hpp"

namespace tessera {

class Player;

// The economy's commands on the player: the client's senders, and the registration that hands
// each received command to the game server's rules (EconomyServerRules). The server's answers
// to this client (the gem packs, the rename message) land in the EconomyRegistry.
class EconomyCommands {
 public:
  // Once per process, before any player sends or receives (the player template calls it).
  static bool Register();

  static void CmdBuyItem(Player& p, std::int32_t index, std::int32_t amount);
  static void CmdSellItem(Player& p, std::int32_t index, std::int32_t amount);
  static void CmdBuyBankSlot(Player& p);
  static void CmdBuyMerchantSlot(Player& p);
  static void CmdBuyInstantCraft(Player& p);
  static void CmdBuyRename(Player& p);
  static void CmdRename(Player& p, const std::string& newName);
  static void CmdBuyVIP(Player& p);
  static void CmdBuyNameColor(Player& p, std::uint8_t grade);

  static void CmdTradeRequestSend(Player& p, std::uint32_t otherId);
  static void CmdTradeRequestAccept(Player& p);
  static void CmdTradeRequestDecline(Player& p);
  static void CmdTradeCancel(Player& p);
  static void CmdTradeOfferLock(Player& p);
  static void CmdTradeCancelLock(Player& p);
  static void CmdTradeOfferGold(Player& p, std::int64_t amount);
  static void CmdTradeOfferGem(Player& p, std::int64_t amount);
  static void CmdTradeOfferItemInventory(Player& p, std::int32_t inventoryIndex, std::int32_t amount);
  static void CmdTradeOfferItem(Player& p, std::int32_t inventoryIndex, std::int32_t amount, std::int32_t offerIndex);
  static void CmdUntradeItem(Player& p, std::int32_t offerIndex);
  static void CmdTradeOfferItemClear(Player& p, std::int32_t offerIndex);
  static void CmdTradeOfferAccept(Player& p);

  static void CmdCraft(Player& p, std::int32_t index);
  static void CmdCraftWithDraw(Player& p);
  static void CmdUpgradeItem(Player& p, std::int32_t index);
  static void CmdRecycleItem(Player& p, std::int32_t index, std::int32_t amount);

  // Server -> owner.
  static void TargetSetPurchase(Player& p, const std::vector<ShopAttribute>& packs);
  static void TargetMessageRename(Player& p, const std::string& message);
  static void TargetReceiptDone(Player& p, const std::string& transactionId);
};

}  // namespace tessera

/*
 * Connects the economy calls of a player to the code that carries them out, in both directions. A
 * Cmd method sends a named command; the handler registered under that name passes the arguments to
 * the EconomyServerRules found through the game's registry. Target methods send answers back, and
 * their handlers store the result in the EconomyRegistry or call a hook there. Register has to run
 * before incoming calls can find these handlers. The name strings are the only link between sender
 * and handler, so a rename must change both.
 */
#include "economy/EconomyCommands.hpp"

#include "economy/EconomyRegistry.hpp"
#include "economy/EconomyServerRules.hpp"
#include "engine/Game.hpp"
#include "player/Player.hpp"
#include "social/PlayerCalls.hpp"

namespace tessera {

namespace {

// Each body reads its arguments (the registration did) and hands them on when a server is there.
template <class F>
void withRules(Player& p, F f) {
  // The registry is looked up by the player's game on each call, so nothing is cached between
  // games. With no rules object set, the command is dropped without a reply.
  if (EconomyServerRules* r = EconomyRegistry::of(p.game()).rules) f(*r);
}

// Like the handlers below, this decides nothing itself: index and amount reach the rules exactly
// as received, so range and ownership questions belong there.
void buyItem(Player& p, std::int32_t i, std::int32_t n) { withRules(p, [&](auto& r) { r.BuyItem(p, i, n); }); }
void sellItem(Player& p, std::int32_t i, std::int32_t n) { withRules(p, [&](auto& r) { r.SellItem(p, i, n); }); }
void buyBankSlot(Player& p) { withRules(p, [&](auto& r) { r.BuyBankSlot(p); }); }
void buyMerchantSlot(Player& p) { withRules(p, [&](auto& r) { r.BuyMerchantSlot(p); }); }
void buyInstantCraft(Player& p) { withRules(p, [&](auto& r) { r.BuyInstantCraft(p); }); }
void buyRename(Player& p) { withRules(p, [&](auto& r) { r.BuyRename(p); }); }
void rename(Player& p, std::string name) { withRules(p, [&](auto& r) { r.Rename(p, name); }); }
void buyVip(Player& p) { withRules(p, [&](auto& r) { r.BuyVIP(p); }); }
// The parameter types of a handler mirror what its sender passes, here one byte for the grade.
// Change both sides together.
void buyNameColor(Player& p, std::uint8_t g) { withRules(p, [&](auto& r) { r.BuyNameColor(p, g); }); }
// Sent by no client of ours; read whole and ignored.
void purchaseItem(Player&, std::string) {}

void tradeRequestSend(Player& p, std::uint32_t id) { withRules(p, [&](auto& r) { r.TradeRequestSend(p, id); }); }
void tradeRequestAccept(Player& p) { withRules(p, [&](auto& r) { r.TradeRequestAccept(p); }); }
void tradeRequestDecline(Player& p) { withRules(p, [&](auto& r) { r.TradeRequestDecline(p); }); }
void tradeCancel(Player& p) { withRules(p, [&](auto& r) { r.TradeCancel(p); }); }
void tradeOfferLock(Player& p) { withRules(p, [&](auto& r) { r.TradeOfferLock(p); }); }
void tradeCancelLock(Player& p) { withRules(p, [&](auto& r) { r.TradeCancelLock(p); }); }
// Gold and gem amounts are 64-bit from sender to rules, while item amounts are 32-bit.
void tradeOfferGold(Player& p, std::int64_t n) { withRules(p, [&](auto& r) { r.TradeOfferGold(p, n); }); }
void tradeOfferGem(Player& p, std::int64_t n) { withRules(p, [&](auto& r) { r.TradeOfferGem(p, n); }); }
// This variant names no offer position; tradeOfferItem below passes one as its third number.
void tradeOfferItemInventory(Player& p, std::int32_t i, std::int32_t n) {
  withRules(p, [&](auto& r) { r.TradeOfferItemInventory(p, i, n); });
}
void tradeOfferItem(Player& p, std::int32_t i, std::int32_t n, std::int32_t o) {
  withRules(p, [&](auto& r) { r.TradeOfferItem(p, i, n, o); });
}
// This command and the next end in the same rule and differ only in the last flag: true here,
// false for the clear command. Both take an offer index, not an inventory index.
void untradeItem(Player& p, std::int32_t o) { withRules(p, [&](auto& r) { r.UntradeItem(p, o, true); }); }
void tradeOfferItemClear(Player& p, std::int32_t o) { withRules(p, [&](auto& r) { r.UntradeItem(p, o, false); }); }
void tradeOfferAccept(Player& p) { withRules(p, [&](auto& r) { r.TradeOfferAccept(p); }); }

void craft(Player& p, std::int32_t i) { withRules(p, [&](auto& r) { r.Craft(p, i); }); }
// Takes no index, unlike craft, so the rules have only the player to work from.
void craftWithDraw(Player& p) { withRules(p, [&](auto& r) { r.CraftWithDraw(p); }); }
void upgradeItem(Player& p, std::int32_t i) { withRules(p, [&](auto& r) { r.UpgradeItem(p, i); }); }
void recycleItem(Player& p, std::int32_t i, std::int32_t n) { withRules(p, [&](auto& r) { r.RecycleItem(p, i, n); }); }

// The received list replaces the old one as a whole, so an empty list clears the packs.
void targetSetPurchase(Player& p, std::vector<ShopAttribute> packs) { EconomyRegistry::of(p.game()).packs = std::move(packs); }
void targetMessageRename(Player& p, std::string message) {
  EconomyRegistry& e = EconomyRegistry::of(p.game());
  e.renameMessage = std::move(message);
  // The count goes up even when the same text arrives twice, so a reader comparing counts can
  // still notice the second message.
  ++e.renameMessages;
  // Called last, so the hook already sees the new text and count. An unset hook is skipped, and
  // the message stays in the registry.
  if (e.onRenameMessage) e.onRenameMessage();
}

void targetReceiptDone(Player& p, std::string transactionId) {
  // The reference avoids copying the hook. Nothing is stored here, so a receipt that arrives while
  // no hook is set leaves no trace; the hook must be in place beforehand.
  if (auto& done = EconomyRegistry::of(p.game()).onReceiptDone) done(transactionId);
}

}  // namespace

bool EconomyCommands::Register() {
  // A function-local static runs this block on the first call only. Later calls return the stored
  // result, so a failed registration is not tried again.
  static const bool registered = [] {
    bool ok = true;
    // With &= each registration still runs after an earlier one has failed, which && would skip.
    // The result is true only if all of them succeeded.
    ok &= PlayerCalls::Command("CmdBuyItem", &buyItem);
    ok &= PlayerCalls::Command("CmdSellItem", &sellItem);
    ok &= PlayerCalls::Command("CmdBuyBankSlot", &buyBankSlot);
    ok &= PlayerCalls::Command("CmdBuyMerchantSlot", &buyMerchantSlot);
    ok &= PlayerCalls::Command("CmdBuyInstantCraft", &buyInstantCraft);
    ok &= PlayerCalls::Command("CmdBuyRename", &buyRename);
    ok &= PlayerCalls::Command("CmdRename", &rename);
    ok &= PlayerCalls::Command("CmdBuyVIP", &buyVip);
    ok &= PlayerCalls::Command("CmdBuyNameColor", &buyNameColor);
    // Registered although its body is empty, so the name has a handler that takes its string
    // argument.
    ok &= PlayerCalls::Command("CmdPurchaseItem", &purchaseItem);
    ok &= PlayerCalls::Command("CmdTradeRequestSend", &tradeRequestSend);
    ok &= PlayerCalls::Command("CmdTradeRequestAccept", &tradeRequestAccept);
    ok &= PlayerCalls::Command("CmdTradeRequestDecline", &tradeRequestDecline);
    ok &= PlayerCalls::Command("CmdTradeCancel", &tradeCancel);
    ok &= PlayerCalls::Command("CmdTradeOfferLock", &tradeOfferLock);
    ok &= PlayerCalls::Command("CmdTradeCancelLock", &tradeCancelLock);
    ok &= PlayerCalls::Command("CmdTradeOfferGold", &tradeOfferGold);
    ok &= PlayerCalls::Command("CmdTradeOfferGem", &tradeOfferGem);
    ok &= PlayerCalls::Command("CmdTradeOfferItemInventory", &tradeOfferItemInventory);
    ok &= PlayerCalls::Command("CmdTradeOfferItem", &tradeOfferItem);
    ok &= PlayerCalls::Command("CmdUntradeItem", &untradeItem);
    ok &= PlayerCalls::Command("CmdTradeOfferItemClear", &tradeOfferItemClear);
    ok &= PlayerCalls::Command("CmdTradeOfferAccept", &tradeOfferAccept);
    ok &= PlayerCalls::Command("CmdCraft", &craft);
    ok &= PlayerCalls::Command("CmdCraftWithDraw", &craftWithDraw);
    ok &= PlayerCalls::Command("CmdUpgradeItem", &upgradeItem);
    ok &= PlayerCalls::Command("CmdRecycleItem", &recycleItem);
    // These three travel the other way, towards the player's client, and are therefore registered
    // as Target calls instead of commands.
    ok &= PlayerCalls::Target("TargetSetPurchase", &targetSetPurchase);
    ok &= PlayerCalls::Target("TargetMessageRename", &targetMessageRename);
    ok &= PlayerCalls::Target("TargetReceiptDone", &targetReceiptDone);
    return ok;
  }();
  return registered;
}

// The senders only pack the arguments; the effect happens where the handler runs, and nothing is
// returned here. The command name must match its string in Register letter for letter, because the
// compiler cannot compare the two.
void EconomyCommands::CmdBuyItem(Player& p, std::int32_t index, std::int32_t amount) { p.SendCommand("Player", "CmdBuyItem", index, amount); }
void EconomyCommands::CmdSellItem(Player& p, std::int32_t index, std::int32_t amount) { p.SendCommand("Player", "CmdSellItem", index, amount); }
void EconomyCommands::CmdBuyBankSlot(Player& p) { p.SendCommand("Player", "CmdBuyBankSlot"); }
void EconomyCommands::CmdBuyMerchantSlot(Player& p) { p.SendCommand("Player", "CmdBuyMerchantSlot"); }
void EconomyCommands::CmdBuyInstantCraft(Player& p) { p.SendCommand("Player", "CmdBuyInstantCraft"); }
void EconomyCommands::CmdBuyRename(Player& p) { p.SendCommand("Player", "CmdBuyRename"); }
void EconomyCommands::CmdRename(Player& p, const std::string& newName) { p.SendCommand("Player", "CmdRename", newName); }
// The spelling of the string counts, not that of the C++ handler, which is called buyVip.
void EconomyCommands::CmdBuyVIP(Player& p) { p.SendCommand("Player", "CmdBuyVIP"); }
void EconomyCommands::CmdBuyNameColor(Player& p, std::uint8_t grade) { p.SendCommand("Player", "CmdBuyNameColor", grade); }

// The other player is named by a 32-bit id, and the trade commands below that carry no id leave it
// to the rules to find the trade from the sender.
void EconomyCommands::CmdTradeRequestSend(Player& p, std::uint32_t otherId) { p.SendCommand("Player", "CmdTradeRequestSend", otherId); }
void EconomyCommands::CmdTradeRequestAccept(Player& p) { p.SendCommand("Player", "CmdTradeRequestAccept"); }
void EconomyCommands::CmdTradeRequestDecline(Player& p) { p.SendCommand("Player", "CmdTradeRequestDecline"); }
void EconomyCommands::CmdTradeCancel(Player& p) { p.SendCommand("Player", "CmdTradeCancel"); }
void EconomyCommands::CmdTradeOfferLock(Player& p) { p.SendCommand("Player", "CmdTradeOfferLock"); }
void EconomyCommands::CmdTradeCancelLock(Player& p) { p.SendCommand("Player", "CmdTradeCancelLock"); }
void EconomyCommands::CmdTradeOfferGold(Player& p, std::int64_t amount) { p.SendCommand("Player", "CmdTradeOfferGold", amount); }
void EconomyCommands::CmdTradeOfferGem(Player& p, std::int64_t amount) { p.SendCommand("Player", "CmdTradeOfferGem", amount); }
void EconomyCommands::CmdTradeOfferItemInventory(Player& p, std::int32_t inventoryIndex, std::int32_t amount) {
  p.SendCommand("Player", "CmdTradeOfferItemInventory", inventoryIndex, amount);
}
// The argument order is inventory index, amount, offer index. All three are the same integer type,
// so swapping two would still compile.
void EconomyCommands::CmdTradeOfferItem(Player& p, std::int32_t inventoryIndex, std::int32_t amount, std::int32_t offerIndex) {
  p.SendCommand("Player", "CmdTradeOfferItem", inventoryIndex, amount, offerIndex);
}
void EconomyCommands::CmdUntradeItem(Player& p, std::int32_t offerIndex) { p.SendCommand("Player", "CmdUntradeItem", offerIndex); }
void EconomyCommands::CmdTradeOfferItemClear(Player& p, std::int32_t offerIndex) {
  p.SendCommand("Player", "CmdTradeOfferItemClear", offerIndex);
}
void EconomyCommands::CmdTradeOfferAccept(Player& p) { p.SendCommand("Player", "CmdTradeOfferAccept"); }

// Craft and upgrade send only an index, whereas recycling also sends an amount.
void EconomyCommands::CmdCraft(Player& p, std::int32_t index) { p.SendCommand("Player", "CmdCraft", index); }
void EconomyCommands::CmdCraftWithDraw(Player& p) { p.SendCommand("Player", "CmdCraftWithDraw"); }
void EconomyCommands::CmdUpgradeItem(Player& p, std::int32_t index) { p.SendCommand("Player", "CmdUpgradeItem", index); }
void EconomyCommands::CmdRecycleItem(Player& p, std::int32_t index, std::int32_t amount) {
  p.SendCommand("Player", "CmdRecycleItem", index, amount);
}

// Sends the complete list of packs, since the receiving handler overwrites what it held.
void EconomyCommands::TargetSetPurchase(Player& p, const std::vector<ShopAttribute>& packs) {
  p.SendTargetRpc(nullptr, "Player", "TargetSetPurchase", packs);
}
void EconomyCommands::TargetMessageRename(Player& p, const std::string& message) {
  p.SendTargetRpc(nullptr, "Player", "TargetMessageRename", message);
}

// The id is passed on unchanged to onReceiptDone, which lets the receiver tell which transaction
// has finished.
void EconomyCommands::TargetReceiptDone(Player& p, const std::string& transactionId) {
  p.SendTargetRpc(nullptr, "Player", "TargetReceiptDone", transactionId);
}

}  // namespace tessera

/*
 * Receives the players' economy commands and hands each to the shop, trade, craft or gem service.
 * The constructor publishes this object as the rules in the game's EconomyRegistry and the
 * destructor takes it back. Commands pass through asServer, which turns the Player into a
 * ServerPlayer; indexes, amounts and ids are handed on unchecked, for the services to judge.
 * PlayerEntered, UpdatePlayer and PlayerLeft follow a player through the world and share
 * packsDue_, keyed by player id.
 */
#include "server/economy/ServerEconomy.hpp"

#include "economy/EconomyCommands.hpp"
#include "economy/EconomyRegistry.hpp"
#include "engine/Game.hpp"
#include "server/ServerPlayer.hpp"

namespace tessera {

namespace {

// Commands arrive on the Player class; on this server every player is a ServerPlayer.
template <class F>
void asServer(Player& p, F f) {
  // For a Player of another type the cast gives null and the command is dropped without an answer.
  if (auto* sp = dynamic_cast<ServerPlayer*>(&p)) f(*sp);
}

}  // namespace

ServerEconomy::ServerEconomy(Game& game, Settings settings)
    : game_(game), shop_(game), trade_(game), craft_(game), gems_(game, std::move(settings.receiptKeyHex)) {
  EconomyCommands::Register();
  // The registry holds a plain pointer. It is set last, when the four services are built, so a
  // command arriving through it finds them ready.
  EconomyRegistry::of(game).rules = this;
}

ServerEconomy::~ServerEconomy() {
  // Cleared only while it still points here, so the end of an old economy does not unhook one
  // registered since.
  if (EconomyRegistry* r = game_.findService<EconomyRegistry>(); r != nullptr && r->rules == this) r->rules = nullptr;
}

ServerEconomy* ServerEconomy::of(Game& game) { return game.findService<ServerEconomy>(); }

// A call to the new player waits a moment: its client must have spawned the player first.
void ServerEconomy::PlayerEntered(ServerPlayer& p) { packsDue_[p.id.get()] = p.networkTime() + 1.0; }

// Sends the gem packs on the first call at or after the due time: a player who entered at 20.0 is
// due at 21.0, so a call at 20.9 sends nothing and one at 21.1 does. The entry is then erased, so
// later calls only return the trade state.
std::optional<std::string> ServerEconomy::UpdatePlayer(ServerPlayer& p) {
  if (auto due = packsDue_.find(p.id.get()); due != packsDue_.end() && due->second <= p.networkTime()) {
    packsDue_.erase(due);
    EconomyCommands::TargetSetPurchase(p, GemShop::Packs());
  }
  return trade_.StateOf(p);
}

void ServerEconomy::PlayerLeft(ServerPlayer& p) {
  // Keeps the map from holding the ids of players who left before their packs were sent.
  packsDue_.erase(p.id.get());
  trade_.PlayerLeft(p);
}

// The amount in the command is ignored and the shop gets only the index; SellItem does pass its
// amount on.
void ServerEconomy::BuyItem(Player& p, std::int32_t index, std::int32_t) {
  asServer(p, [&](ServerPlayer& s) { shop_.Buy(s, index); });
}
void ServerEconomy::SellItem(Player& p, std::int32_t index, std::int32_t amount) {
  asServer(p, [&](ServerPlayer& s) { shop_.Sell(s, index, amount); });
}
void ServerEconomy::BuyBankSlot(Player& p) { asServer(p, [&](ServerPlayer& s) { gems_.BuyBankSlot(s); }); }
void ServerEconomy::BuyMerchantSlot(Player& p) { asServer(p, [&](ServerPlayer& s) { gems_.BuyMerchantSlot(s); }); }
// Handled by the craft service, unlike the purchases around it, which go to the gem shop.
void ServerEconomy::BuyInstantCraft(Player& p) { asServer(p, [&](ServerPlayer& s) { craft_.BuyInstant(s); }); }
void ServerEconomy::BuyRename(Player& p) { asServer(p, [&](ServerPlayer& s) { gems_.BuyRename(s); }); }
void ServerEconomy::Rename(Player& p, const std::string& newName) {
  asServer(p, [&](ServerPlayer& s) {
    const std::string answer = gems_.Rename(s, newName);
    if (!answer.empty()) EconomyCommands::TargetMessageRename(s, answer);
  });
}
void ServerEconomy::BuyVIP(Player& p) { asServer(p, [&](ServerPlayer& s) { gems_.BuyVIP(s); }); }
void ServerEconomy::BuyNameColor(Player& p, std::uint8_t grade) {
  asServer(p, [&](ServerPlayer& s) { gems_.BuyNameColor(s, grade); });
}
void ServerEconomy::ReceiptFromTransaction(Player& p, const std::string& receipt) {
  asServer(p, [&](ServerPlayer& s) {
    std::string transactionId;
    // The id filled in here decides what follows, not the call's result; while it stays empty, the
    // client is not told to drop the receipt.
    gems_.CreditReceipt(s, receipt, transactionId);
    // Credited now or before: either way the client may forget this receipt.
    if (!transactionId.empty()) EconomyCommands::TargetReceiptDone(s, transactionId);
  });
}

void ServerEconomy::TradeRequestSend(Player& p, std::uint32_t otherId) {
  asServer(p, [&](ServerPlayer& s) { trade_.RequestSend(s, otherId); });
}
void ServerEconomy::TradeRequestAccept(Player& p) { asServer(p, [&](ServerPlayer& s) { trade_.RequestAccept(s); }); }
void ServerEconomy::TradeRequestDecline(Player& p) { asServer(p, [&](ServerPlayer& s) { trade_.RequestDecline(s); }); }
void ServerEconomy::TradeCancel(Player& p) { asServer(p, [&](ServerPlayer& s) { trade_.Cancel(s); }); }
void ServerEconomy::TradeOfferLock(Player& p) { asServer(p, [&](ServerPlayer& s) { trade_.Lock(s); }); }
void ServerEconomy::TradeCancelLock(Player& p) { asServer(p, [&](ServerPlayer& s) { trade_.CancelLock(s); }); }
void ServerEconomy::TradeOfferGold(Player& p, std::int64_t amount) {
  asServer(p, [&](ServerPlayer& s) { trade_.OfferGold(s, amount); });
}
void ServerEconomy::TradeOfferGem(Player& p, std::int64_t amount) {
  asServer(p, [&](ServerPlayer& s) { trade_.OfferGem(s, amount); });
}
// Names no offer index, unlike TradeOfferItem, so the place in the offer is left to the trade
// service.
void ServerEconomy::TradeOfferItemInventory(Player& p, std::int32_t inventoryIndex, std::int32_t amount) {
  asServer(p, [&](ServerPlayer& s) { trade_.OfferItemInventory(s, inventoryIndex, amount); });
}
void ServerEconomy::TradeOfferItem(Player& p, std::int32_t inventoryIndex, std::int32_t amount, std::int32_t offerIndex) {
  asServer(p, [&](ServerPlayer& s) { trade_.OfferItem(s, inventoryIndex, amount, offerIndex); });
}
void ServerEconomy::UntradeItem(Player& p, std::int32_t offerIndex, bool throttled) {
  asServer(p, [&](ServerPlayer& s) { trade_.Untrade(s, offerIndex, throttled); });
}
void ServerEconomy::TradeOfferAccept(Player& p) { asServer(p, [&](ServerPlayer& s) { trade_.Accept(s); }); }

void ServerEconomy::Craft(Player& p, std::int32_t index) { asServer(p, [&](ServerPlayer& s) { craft_.Craft(s, index); }); }
void ServerEconomy::CraftWithDraw(Player& p) { asServer(p, [&](ServerPlayer& s) { craft_.WithDraw(s); }); }
void ServerEconomy::UpgradeItem(Player& p, std::int32_t index) {
  asServer(p, [&](ServerPlayer& s) { craft_.Upgrade(s, index); });
}
void ServerEconomy::RecycleItem(Player& p, std::int32_t index, std::int32_t amount) {
  asServer(p, [&](ServerPlayer& s) { craft_.Recycle(s, index, amount); });
}

}  // namespace tessera

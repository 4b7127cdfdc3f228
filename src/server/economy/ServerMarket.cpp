/*
 * Joins the bank, delivery box, stalls, auction and rented places. Commands arrive through
 * MarketRegistry, are turned from Player to ServerPlayer and go to one of these services, which
 * call back for the shared checks (Free, NearService) and for Settle. Settle stores an exchange
 * and then shows its deliveries to recipients who are online here. PlayerEntered and PlayerLeft
 * keep online_, which Online searches by character id, and Tick drives the expiry of listings and
 * places.
 */
#include "server/economy/ServerMarket.hpp"

#include "economy/MarketRegistry.hpp"
#include "engine/Game.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "player/PlayerInventory.hpp"
#include "server/CharacterCommits.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerWorld.hpp"
#include "server/economy/ServerAuction.hpp"
#include "server/economy/ServerBank.hpp"
#include "server/economy/ServerDeliveryBox.hpp"
#include "server/economy/ServerMerchantPlaces.hpp"
#include "server/economy/ServerStall.hpp"
#include "server/store/Settlement.hpp"
#include "world/Npc.hpp"

namespace tessera {

namespace {

ServerPlayer* server(Player& p) { return dynamic_cast<ServerPlayer*>(&p); }

bool offers(const NpcServices& s, ServerMarket::Service service) {
  // Without a default, a compiler can warn when a new Service is not handled; a value outside the
  // enum offers nothing.
  switch (service) {
    case ServerMarket::Service::Bank: return s.bank;
    case ServerMarket::Service::Delivery: return s.delivery;
    case ServerMarket::Service::AuctionHouse: return s.auctionhouse;
  }
  return false;
}

}  // namespace

// The services get a reference to a market still under construction. The bank, delivery box and
// auction only store it; a service that called back from its constructor could meet members not
// yet set.
ServerMarket::ServerMarket(Game& game, Store& store, CharacterCommits& commits, NpcServiceCatalogue npcs, Clock now)
    : game_(game),
      store_(store),
      commits_(commits),
      npcs_(std::move(npcs)),
      now_(std::move(now)),
      bank_(std::make_unique<ServerBank>(*this)),
      deliveries_(std::make_unique<ServerDeliveryBox>(*this)),
      stalls_(std::make_unique<ServerStall>(*this)),
      auction_(std::make_unique<ServerAuction>(*this, ServerAuction::Settings{})),
      places_(std::make_unique<ServerMerchantPlaces>(*this)) {
  MarketRegistry::of(game_).rules = this;
}

ServerMarket::~ServerMarket() {
  MarketRegistry& registry = MarketRegistry::of(game_);
  // A market registered since then stays in place.
  if (registry.rules == this) registry.rules = nullptr;
}

void ServerMarket::PlayerEntered(ServerPlayer& player) {
  // Entered before Refresh runs, so Online already finds the player during it. A second entry of
  // the same character replaces the first.
  online_[player.characterId()] = Ref<ServerPlayer>(&player);
  places_->Refresh(player.characterId());
}

void ServerMarket::PlayerLeft(ServerPlayer& player) { online_.erase(player.characterId()); }

ServerPlayer* ServerMarket::Online(std::int64_t characterId) const {
  auto it = online_.find(characterId);
  return it == online_.end() ? nullptr : it->second.get();
}

void ServerMarket::Tick() {
  const std::int64_t now = now_();
  // Ticks that read the same clock value share one pass. The value is noted before the work, so a
  // pass that throws is tried again only when the clock has moved.
  if (now == lastExpiry_) return;
  lastExpiry_ = now;
  try {
    auction_->Expire(now);
  } catch (const std::exception& e) {
    game_.log().errorf("Ending the auction listings failed: {}", e.what());
  }
  // A try block of its own, so that a failure in the auction is logged and the places still get
  // their turn.
  try {
    places_->Expire(now);
  } catch (const std::exception& e) {
    game_.log().errorf("Freeing the stall places failed: {}", e.what());
  }
}

bool ServerMarket::Free(const ServerPlayer& player) {
  return player.health() > 0 && PlayerInventory::OperationsAllowed(player);
}

// Searches the NPCs of the player's own scene. One counts when the catalogue knows its object
// name, it offers the service and its cell is at most kNpcReach from the player's.
bool ServerMarket::NearService(const ServerPlayer& player, Service service) const {
  const Cell at = ServerWorld::cellOf(player);
  for (Npc* npc : player.scene().FindObjectsOfType<Npc>()) {
    const NpcServices* s = npcs_.Find(npc->gameObject().name());
    if (s != nullptr && offers(*s, service) && ServerWorld::cellOf(*npc).distance(at) <= kNpcReach) return true;
  }
  return false;
}

bool ServerMarket::NearPlace(const ServerPlayer& player, std::int32_t place) const {
  const Cell at = ServerWorld::cellOf(player);
  for (Npc* npc : player.scene().FindObjectsOfType<Npc>()) {
    const NpcServices* s = npcs_.Find(npc->gameObject().name());
    // The same search as NearService, but for one numbered place instead of a kind of service.
    if (s != nullptr && s->merchantPlace == place && ServerWorld::cellOf(*npc).distance(at) <= kNpcReach) return true;
  }
  return false;
}

bool ServerMarket::Settle(std::initializer_list<ServerPlayer*> players, Settlement& settlement) {
  // No recipient is shown a delivery before the settlement has succeeded. On false the caller has
  // to put back what it changed in memory, as ServerAuction::Buy does.
  if (!commits_.settle(players, settlement)) return false;
  for (const Settlement::NewDelivery& d : settlement.deliveries) deliveries_->Arrived(d.characterId, d.entry);
  return true;
}

// The service's answer is dropped, here and in the commands below, so a refusal sends nothing to
// the client from this class.
void ServerMarket::InventoryToBank(Player& p, std::int32_t index, std::int32_t amount) {
  if (ServerPlayer* sp = server(p)) bank_->InventoryToBank(*sp, index, amount);
}
void ServerMarket::BankToInventory(Player& p, std::int32_t index, std::int32_t amount) {
  if (ServerPlayer* sp = server(p)) bank_->BankToInventory(*sp, index, amount);
}
void ServerMarket::DeliveryToInventory(Player& p, std::int64_t deliveryId) {
  if (ServerPlayer* sp = server(p)) deliveries_->Take(*sp, deliveryId);
}
void ServerMarket::DepositGold(Player& p, std::int64_t amount) {
  if (ServerPlayer* sp = server(p)) bank_->DepositGold(*sp, amount);
}
void ServerMarket::WithdrawGold(Player& p, std::int64_t amount) {
  if (ServerPlayer* sp = server(p)) bank_->WithdrawGold(*sp, amount);
}
void ServerMarket::SortInventoryBank(Player& p) {
  if (ServerPlayer* sp = server(p)) bank_->Sort(*sp);
}
void ServerMarket::AddItemToMerchant(Player& p, std::int32_t index, std::int32_t amount, std::int64_t gold,
                                     std::int64_t coins) {
  if (ServerPlayer* sp = server(p)) stalls_->Add(*sp, index, amount, gold, coins);
}
void ServerMarket::RemoveItemMerchant(Player& p, std::int32_t index) {
  if (ServerPlayer* sp = server(p)) stalls_->Remove(*sp, index);
}
void ServerMarket::BuyItemMerchant(Player& p, std::int32_t index, std::uint32_t owner, const SeenEntry& seen) {
  if (ServerPlayer* sp = server(p)) stalls_->Buy(*sp, index, owner, seen);
}
// Goes to the rented places, while BuyItemMerchant goes to the stalls; both hand on seen without
// reading it.
void ServerMarket::BuyItemMerchantPlace(Player& p, std::int32_t index, std::uint32_t renter, const SeenEntry& seen) {
  if (ServerPlayer* sp = server(p)) places_->Buy(*sp, index, renter, seen);
}
void ServerMarket::BuyMerchantPlace(Player& p, std::int32_t place, std::int32_t hours) {
  if (ServerPlayer* sp = server(p)) places_->Rent(*sp, place, hours);
}
void ServerMarket::AuctionHouseItems(Player& p) {
  if (ServerPlayer* sp = server(p)) auction_->Send(*sp);
}
void ServerMarket::BuyItemAuctionHouse(Player& p, std::uint32_t id) {
  if (ServerPlayer* sp = server(p)) auction_->Buy(*sp, id);
}
// The client gets its answer from the window call inside Quote. Nothing is remembered, so
// AddItemToAuctionHouse does not depend on an earlier quote.
void ServerMarket::CalculateTaxToSellToAuctionHouse(Player& p, std::int32_t index, std::uint32_t price) {
  if (ServerPlayer* sp = server(p)) auction_->Quote(*sp, index, price);
}
void ServerMarket::AddItemToAuctionHouse(Player& p, std::int32_t index, std::uint32_t price) {
  if (ServerPlayer* sp = server(p)) auction_->Add(*sp, index, price);
}
void ServerMarket::WithdrawAuctionHouseItem(Player& p, std::uint32_t id) {
  if (ServerPlayer* sp = server(p)) auction_->Withdraw(*sp, id);
}

}  // namespace tessera

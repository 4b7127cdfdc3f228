#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "economy/MarketServerRules.hpp"
#include "engine/Ref.hpp"
#include "player/NpcServiceCatalogue.hpp"
#include "server/store/CharacterRecord.hpp"

namespace tessera {

class CharacterCommits;
class Game;
class ServerAuction;
class ServerBank;
class ServerDeliveryBox;
class ServerMerchantPlaces;
class ServerPlayer;
class ServerStall;
class Store;
struct Settlement;

// The game server's bank, delivery box, stalls and auction house: it answers their commands
// (handed over by the game code), follows the players in and out of the world and settles every
// exchange through the store, all or nothing, before anyone sees it. Each feature is a class of
// its own; this one is what they share: the players online here, the NPCs that serve, the clock.
class ServerMarket : public MarketServerRules {
 public:
  using Clock = std::function<std::int64_t()>;  // Unix seconds

  ServerMarket(Game& game, Store& store, CharacterCommits& commits, NpcServiceCatalogue npcs, Clock now);
  ~ServerMarket() override;

  void PlayerEntered(ServerPlayer& player);
  void PlayerLeft(ServerPlayer& player);
  ServerPlayer* Online(std::int64_t characterId) const;
  // Listings and rentals whose end has come, at most once a second of the clock.
  void Tick();

  // The NPCs a player uses must be near (cells, Manhattan) and offer the service.
  static constexpr std::int32_t kNpcReach = 3;
  enum class Service { Bank, Delivery, AuctionHouse };
  bool NearService(const ServerPlayer& player, Service service) const;
  // Beside the NPC that rents out the stall place `place`.
  bool NearPlace(const ServerPlayer& player, std::int32_t place) const;
  // Free to use a window of goods: alive, not trading, crafting or stunned.
  static bool Free(const ServerPlayer& player);

  // Settles the players' records and the rest; once settled, new deliveries show at once in the
  // boxes of their recipients online here. False: nothing was written, the caller undoes.
  bool Settle(std::initializer_list<ServerPlayer*> players, Settlement& settlement);

  Game& game() { return game_; }
  Store& store() { return store_; }
  CharacterCommits& commits() { return commits_; }
  std::int64_t now() const { return now_(); }
  ServerBank& bank() { return *bank_; }
  ServerDeliveryBox& deliveries() { return *deliveries_; }
  ServerStall& stalls() { return *stalls_; }
  ServerAuction& auction() { return *auction_; }
  ServerMerchantPlaces& places() { return *places_; }

  void InventoryToBank(Player& p, std::int32_t index, std::int32_t amount) override;
  void BankToInventory(Player& p, std::int32_t index, std::int32_t amount) override;
  void DeliveryToInventory(Player& p, std::int64_t deliveryId) override;
  void DepositGold(Player& p, std::int64_t amount) override;
  void WithdrawGold(Player& p, std::int64_t amount) override;
  void SortInventoryBank(Player& p) override;
  void AddItemToMerchant(Player& p, std::int32_t index, std::int32_t amount, std::int64_t gold,
                         std::int64_t coins) override;
  void RemoveItemMerchant(Player& p, std::int32_t index) override;
  void BuyItemMerchant(Player& p, std::int32_t index, std::uint32_t owner, const SeenEntry& seen) override;
  void BuyItemMerchantPlace(Player& p, std::int32_t index, std::uint32_t renter, const SeenEntry& seen) override;
  void BuyMerchantPlace(Player& p, std::int32_t place, std::int32_t hours) override;
  void AuctionHouseItems(Player& p) override;
  void BuyItemAuctionHouse(Player& p, std::uint32_t id) override;
  void CalculateTaxToSellToAuctionHouse(Player& p, std::int32_t index, std::uint32_t price) override;
  void AddItemToAuctionHouse(Player& p, std::int32_t index, std::uint32_t price) override;
  void WithdrawAuctionHouseItem(Player& p, std::uint32_t id) override;

 private:
  Game& game_;
  Store& store_;
  CharacterCommits& commits_;
  NpcServiceCatalogue npcs_;
  Clock now_;
  std::map<std::int64_t, Ref<ServerPlayer>> online_;
  std::int64_t lastExpiry_ = 0;
  std::unique_ptr<ServerBank> bank_;
  std::unique_ptr<ServerDeliveryBox> deliveries_;
  std::unique_ptr<ServerStall> stalls_;
  std::unique_ptr<ServerAuction> auction_;
  std::unique_ptr<ServerMerchantPlaces> places_;
};

}  // namespace tessera

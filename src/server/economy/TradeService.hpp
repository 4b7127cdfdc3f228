#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "data/Item.hpp"
#include "economy/TradeRules.hpp"

namespace tessera {

class Game;
class Player;
class ServerPlayer;

// Player-to-player trade on the server. The partner of a trade is always the player the two
// requests name (never the target, which may not change while trading); an offer names slots
// and remembers the item each held, and the settlement works the whole exchange out on copies
// (TradeExchange) before it writes both players to the store in one transaction. Any change of
// an offer takes both sides back to Locked; a player who leaves ends the trade for both.
class TradeService {
 public:
  static constexpr double kOfferThrottleSeconds = 0.5;
  static constexpr double kRequestSeconds = 3.0;  // between two invitations of one player

  explicit TradeService(Game& game) : game_(game) {}

  void RequestSend(ServerPlayer& s, std::uint32_t otherId);
  void RequestAccept(ServerPlayer& o);
  void RequestDecline(ServerPlayer& p);
  void Cancel(ServerPlayer& p);
  void Lock(ServerPlayer& p);
  void CancelLock(ServerPlayer& p);
  void OfferGold(ServerPlayer& p, std::int64_t amount);
  void OfferGem(ServerPlayer& p, std::int64_t amount);
  void OfferItemInventory(ServerPlayer& p, std::int32_t inventoryIndex, std::int32_t amount);
  void OfferItem(ServerPlayer& p, std::int32_t inventoryIndex, std::int32_t amount, std::int32_t offerIndex);
  void Untrade(ServerPlayer& p, std::int32_t offerIndex, bool throttled);
  void Accept(ServerPlayer& a);

  // The player's state while a trade concerns it: "TRADING" from the tick both requests point at
  // each other until the trade ends (then cleaned up, and empty so the ordinary state runs).
  std::optional<std::string> StateOf(ServerPlayer& p);
  // A player leaving the world ends its trade for both sides.
  void PlayerLeft(ServerPlayer& p);

  static void TradeCleanup(Player& p);

  std::int64_t settled = 0;  // trades written to the store, for the operator and the tests

 private:
  struct Offered {
    std::array<Item, TradeRules::kOfferSlots> items{};
    double nextOffer = 0.0;  // the item-offer commands' own throttle
  };
  bool passesOfferThrottle(ServerPlayer& p);
  void begin(ServerPlayer& p, Player& partner);
  // Both sides end: the requests cleared, A first.
  void endBoth(Player& a, Player* b);
  // An offer changed: an acceptance of the old one no longer counts.
  void offerChanged(ServerPlayer& p);
  void settle(ServerPlayer& a, ServerPlayer& b);
  bool placeOffer(ServerPlayer& p, std::int32_t inventoryIndex, std::int32_t amount, std::int32_t offerIndex);

  Game& game_;
  std::map<std::uint32_t, Offered> offered_;  // by player id
};

}  // namespace tessera

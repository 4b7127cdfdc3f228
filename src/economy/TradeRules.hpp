#pragma once

#include <cstdint>

namespace tessera {

class Entity;
class Game;
class Player;

// The trade's shared questions, asked by the window (to enable its buttons) and by the server
// (to decide).
class TradeRules {
 public:
  static constexpr float kTradeDistance = 5.0f;  // farther apart than this, no trade starts
  static constexpr std::int32_t kOfferSlots = 6;  // entries of every offer list
  static constexpr std::int32_t kDailyGems = 1000;  // gems a player may give away per day

  // Alive and not trading already.
  static bool CanStartTrade(const Player& p);
  // Another player, closer than kTradeDistance, and both may start a trade.
  static bool CanStartTradeWith(const Player& p, const Entity* other);
  // Within the inventory's usable slots, holding at least one item that is neither bound nor
  // untradable.
  static bool IsInventorySlotTradable(const Player& p, std::int32_t index);
  // Trading and the offer is not frozen.
  static bool OfferEditable(const Player& p);
  // The other player of a running trade: the two requests point at each other.
  static Player* Partner(const Player& p);
  // The online player with that id, on a server or a client.
  static Player* FindPlayer(Game& game, std::uint32_t id);
};

}  // namespace tessera

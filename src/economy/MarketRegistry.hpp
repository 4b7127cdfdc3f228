#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "economy/ItemAuctionHouse.hpp"

namespace tessera {

class Game;
class MarketServerRules;

// The market state of one Game. On a server: the rules the game server supplies. On a client:
// what the server last said of the auction house (the listings it sent, the tax it quoted) and
// the windows that want to hear of it.
class MarketRegistry {
 public:
  static MarketRegistry& of(Game& game);

  // Server.
  MarketServerRules* rules = nullptr;

  // Client.
  struct Quote {
    std::int32_t index = -1;
    std::uint32_t price = 0;
    std::uint32_t priceWithTax = 0;
  };
  std::vector<ItemAuctionHouse> auctionListings;
  std::optional<Quote> quote;
  std::function<void()> onListings;
  std::function<void(const Quote&)> onQuote;
};

}  // namespace tessera

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/ItemSlot.hpp"
#include "economy/ItemTrade.hpp"

namespace tessera {

// The settlement of a trade worked out whole before anything moves: both offers checked again
// (each slot still holds the item it held when offered, 1 <= amount <= stack, the gold and gems
// still there and within the gem allowance), then every stack taken out and put into the
// other side's inventory on copies. Only when every stack fits and no sum overflows is there a
// result, which the caller writes to the store and then to the players; otherwise nothing
// changes.
class TradeExchange {
 public:
  struct Side {
    std::vector<ItemSlot> inventory;  // the usable slots only
    std::vector<ItemTrade> offer;
    std::vector<Item> offeredItems;   // what each entry's slot held when it was offered
    std::int64_t gold = 0;
    std::int64_t coins = 0;
    std::int64_t dailycoins = 0;
    std::int64_t offerGold = 0;
    std::int64_t offerGem = 0;
  };
  enum class Outcome { Settled, InvalidOffer, NoRoom };
  struct Result {
    Outcome outcome = Outcome::InvalidOffer;
    Side a;  // the sides after the exchange (unchanged unless settled)
    Side b;
  };

  static Result Settle(const Side& a, const Side& b);
  // Each entry names a distinct slot holding its offered item and at least the offered amount;
  // gold and gems offered are held, and gems within the allowance.
  static bool OfferValid(const Side& side);

 private:
  static std::vector<ItemSlot> TakeOut(Side& side);
  static bool GiveTo(Side& side, const std::vector<ItemSlot>& stacks);
};

}  // namespace tessera

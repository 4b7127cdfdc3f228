#pragma once

#include <cstdint>
#include <vector>

#include "economy/ItemAuctionHouse.hpp"
#include "server/store/AuctionStore.hpp"

namespace tessera {

class ServerMarket;
class ServerPlayer;

// The auction house on the game server, shared by every server of the database. A listing holds
// the whole stack out of the seller's inventory; the seller pays the tax when listing, the buyer
// pays the price, and the price goes to the seller by delivery in the same settlement. A listing
// that ends unsold, or that its seller withdraws, returns its stack by delivery. Listings belong
// to the seller's character id, never to a name.
class ServerAuction {
 public:
  // `TaxPct` is a factor on the price: the price with tax is price x TaxPct, in whole percent
  // (1.1 -> the price plus 10 %, rounded down to the bronze). The seller pays the difference.
  struct Settings {
    float TaxPct = 1.1f;
    std::uint32_t secondToEnd = 48 * 3600;
    std::int32_t maxByPlayer = 15;
    std::int32_t maxItemPacket = 50;
  };

  ServerAuction(ServerMarket& market, Settings settings) : market_(market), settings_(settings) {}

  const Settings& settings() const { return settings_; }
  static std::uint32_t ClampPrice(std::uint32_t price);
  std::uint32_t PriceWithTax(std::uint32_t price) const;

  // The server's quote for the stack at `index`: the price clamped and the price with tax.
  bool Quote(ServerPlayer& seller, std::int32_t index, std::uint32_t price);
  // Lists the stack; the price is clamped and the tax computed again here, whatever was quoted.
  bool Add(ServerPlayer& seller, std::int32_t index, std::uint32_t price);
  bool Buy(ServerPlayer& buyer, std::uint32_t id);
  bool Withdraw(ServerPlayer& seller, std::uint32_t id);
  // Sends every listing: a clean call, then batches of maxItemPacket.
  void Send(ServerPlayer& player);
  // Returns what ended unsold by `unixNow`; how many listings ended.
  int Expire(std::int64_t unixNow);

  // A listing as the client sees it: its end in the server's network time.
  static ItemAuctionHouse ToWire(const StoredListing& listing, std::int64_t unixNow, double networkNow);

 private:
  bool listable(ServerPlayer& seller, std::int32_t index) const;

  ServerMarket& market_;
  Settings settings_;
};

}  // namespace tessera

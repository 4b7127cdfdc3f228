#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "economy/ItemMerchant.hpp"
#include "economy/MarketServerRules.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class MerchantPlace;
class ServerMarket;
class ServerPlayer;
struct MapPoint;

// The stall places of the world on the game server. A player with goods on its stall rents a
// free place from its NPC for 1 to 72 hours at 2 gems an hour, one place at a time; the place
// then shows the renter's stall, and a purchase there settles against the renter's own stall
// entry (so one stack is never sold twice) and pays the renter at once, or by delivery when the
// renter is offline. The store keeps who rents which place until when; at that moment the place
// is free again and the goods stay on the renter's stall.
class ServerMerchantPlaces {
 public:
  explicit ServerMerchantPlaces(ServerMarket& market) : market_(market) {}

  // Puts a place in the world for each "MerchantPlace" object of the map (numbered by its
  // `index` property) and gives the rented ones back their renters and goods.
  std::size_t Spawn(const std::vector<MapPoint>& objects);

  bool Rent(ServerPlayer& renter, std::int32_t place, std::int32_t hours);
  bool Buy(ServerPlayer& buyer, std::int32_t index, std::uint32_t renterId, const MarketServerRules::SeenEntry& seen);
  // Frees the places whose rental has ended; how many it freed.
  int Expire(std::int64_t unixNow);
  // The character's stall changed, or the character came or went: its place shows the stall again.
  void Refresh(std::int64_t characterId);

  MerchantPlace* Place(std::int32_t index) const;
  std::optional<std::int32_t> PlaceOf(std::int64_t characterId) const;

 private:
  struct Rental {
    std::int64_t characterId = 0;
    std::int64_t ends = 0;  // Unix seconds
    std::vector<std::int64_t> entryIds;  // the stall entries the place shows, in its order
  };
  // The goods of a stall and their entry ids, from the renter online or else from the store.
  void StallOf(std::int64_t characterId, std::vector<ItemMerchant>& entries, std::vector<std::int64_t>& ids) const;

  ServerMarket& market_;
  std::map<std::int32_t, Ref<MerchantPlace>> places_;
  std::map<std::int32_t, Rental> rentals_;
};

}  // namespace tessera

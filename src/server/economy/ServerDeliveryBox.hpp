#pragma once

#include <cstdint>

#include "server/store/CharacterRecord.hpp"

namespace tessera {

class ServerMarket;
class ServerPlayer;

// The delivery box on the game server. Entries are added by the settlements that pay or return
// something to a character (online or not) and shown at once to a recipient online here; an
// entry is taken by its id, whole: its stack into the inventory (or nothing happens while the
// stack does not fit), its gold and gems into the purse, in one settlement with its removal.
class ServerDeliveryBox {
 public:
  explicit ServerDeliveryBox(ServerMarket& market) : market_(market) {}

  bool Take(ServerPlayer& player, std::int64_t deliveryId);
  // A settled entry for a recipient: shown in its box when it is online here.
  void Arrived(std::int64_t characterId, const StoredDelivery& delivery);

 private:
  ServerMarket& market_;
};

}  // namespace tessera

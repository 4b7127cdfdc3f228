#pragma once

#include <vector>

#include "server/economy/PlayerSnapshot.hpp"
#include "server/store/Settlement.hpp"

namespace tessera {

class Game;
class ServerPlayer;

// One exchange of value, all or nothing: the players it touches are photographed when it
// begins, the caller changes them in the world, and Commit writes them (with the rest of the
// settlement: receipts, renames, deliveries) to the store in one transaction before anyone
// sees the result. When the store refuses or fails, every player is put back as photographed,
// so the world again equals what is stored.
class EconomySettlement {
 public:
  EconomySettlement(Game& game, std::vector<ServerPlayer*> players);
  bool Commit(Settlement extra = {});
  void Undo();

 private:
  Game& game_;
  std::vector<ServerPlayer*> players_;
  std::vector<PlayerSnapshot> before_;
};

}  // namespace tessera

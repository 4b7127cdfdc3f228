#pragma once

#include <cstdint>

namespace tessera {

class Game;
class Npc;
class ServerPlayer;

// The NPC shop on the server. Buying takes the bundle of the sale entry (whatever amount the
// client names), from a shop the player targets and stands next to, only when the price is
// held and the bundle fits; selling needs the same shop nearby and a player free to act. Each
// sale is written to the store before the player sees it; a refused write takes it back.
class ShopService {
 public:
  explicit ShopService(Game& game) : game_(game) {}

  bool Buy(ServerPlayer& p, std::int32_t index);
  bool Sell(ServerPlayer& p, std::int32_t index, std::int32_t amount);

  // The shop the player targets and stands close enough to; nullptr otherwise.
  static const Npc* ShopInReach(const ServerPlayer& p);

 private:
  Game& game_;
};

}  // namespace tessera

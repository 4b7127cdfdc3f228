#pragma once

#include <cstdint>

namespace tessera {

class Game;
class Npc;
class ServerPlayer;

// The smith services on the server, each repeating every check the window made: a fusion uses
// up its three copies and the material in the same save that starts the wait; withdrawing
// waits for room rather than lose the item; finishing at once costs the gems the server
// computes; upgrades (not of the top rarity) and recycling need a smith of the right levels.
class CraftService {
 public:
  explicit CraftService(Game& game) : game_(game) {}

  bool Craft(ServerPlayer& p, std::int32_t index);
  bool WithDraw(ServerPlayer& p);
  bool BuyInstant(ServerPlayer& p);
  bool Upgrade(ServerPlayer& p, std::int32_t index);
  bool Recycle(ServerPlayer& p, std::int32_t index, std::int32_t amount);

  // The smith the player targets, in reach, accepting items of that level for the service.
  static const Npc* UpgradeSmith(const ServerPlayer& p, std::uint32_t level);
  static const Npc* RecycleSmith(const ServerPlayer& p, std::uint32_t level);

 private:
  Game& game_;
};

}  // namespace tessera

#pragma once

#include <cstdint>

namespace tessera {

class Entity;
class Game;

// This client's own player, as the world helpers see it: the registered local player, or the
// object the network client calls its local player.
class LocalPlayer {
 public:
  static bool Exists(Game& game) { return NetId(game) != 0 || Get(game) != nullptr; }
  static Entity* Get(Game& game);
  // 0 while there is none.
  static std::uint32_t NetId(Game& game);
};

}  // namespace tessera

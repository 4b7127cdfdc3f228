#pragma once

#include <cstddef>

namespace tessera {

class Game;
class ServerWorld;

// Puts the map's creatures into the world at start: each monster spawn's `count` monsters on
// walkable cells within its `radius`, its NPCs and its chests, and the start and respawn points
// the player rules read.
class WorldSpawner {
 public:
  struct Counts {
    std::size_t monsters = 0;
    std::size_t npcs = 0;
    std::size_t chests = 0;
  };

  static constexpr int kMaxPerSpawn = 50;

  static Counts SpawnAll(Game& game, ServerWorld& world);
  static void SetPlayerPoints(Game& game, ServerWorld& world);
};

}  // namespace tessera

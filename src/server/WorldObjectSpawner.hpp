#pragma once

#include <cstddef>

namespace tessera {

class Game;
class ServerWorld;

// Puts the map's world objects into the server's scene at start: the doors and teleporters on
// the tiles they cover, the item spawns, the rifts with their managers, the bosses' schedule and
// the areas where chests and monsters turn up at random.
class WorldObjectSpawner {
 public:
  struct Counts {
    std::size_t doors = 0;
    std::size_t teleporters = 0;
    std::size_t itemSpawns = 0;
    std::size_t rifts = 0;
    std::size_t bosses = 0;
    std::size_t randomChests = 0;
    std::size_t randomMonsters = 0;
  };

  static Counts SpawnAll(Game& game, ServerWorld& world);
};

}  // namespace tessera

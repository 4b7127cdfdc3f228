#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/Cell.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class Entity;
class Game;
class GridManager;
class PathFinder;
class WorldMap;
class WorldTile;

// The server's view of the world for the rules of one Game: the tiles built from the map, where
// each entity stands, the path search and the stepping of entities along their paths. Lives as
// a Game service so the entity rules reach it without a global.
class ServerWorld {
 public:
  ServerWorld(Game& game, const WorldMap& map, PathFinder& paths);

  static ServerWorld* of(Game& game);

  // Builds the grid owner and one tile per map cell; neighbours in the map's order (up, right,
  // down, left); the map's zones as ZoneType areas of the scene, which give the tiles their flags.
  void buildTiles();
  const WorldMap& map() const { return map_; }
  GridManager* grid() const;
  WorldTile* tileAt(Cell cell) const;

  // Moves the entity onto a cell: its transform, its tile membership and the tile's rules.
  void place(Entity& entity, Cell cell);
  // Leaves its tile (death, despawn).
  void lift(Entity& entity);
  static Cell cellOf(const Entity& entity);

  // A living monster or NPC other than `self` stands there.
  bool blockedByCreature(Cell cell, const Entity* self) const;
  // A walkable cell within `radius` (Manhattan) of `around`, tried `tries` times at random, else
  // `around` itself.
  Cell randomWalkableNear(Cell around, int radius, int tries = 16) const;

  // Path of cells after the start to the goal, or empty when there is none.
  std::vector<Cell> pathFor(const Entity& walker, Cell goal, bool goalMayBeBlocked) const;

 private:
  void buildZones(GridManager& grid);

  Game& game_;
  const WorldMap& map_;
  PathFinder& paths_;
  Ref<GridManager> grid_;
};

// One entity's walk along a path: announces each next cell as nextPosition, reaches it after
// the time the entity's speed needs for one unit, and stops short of a cell that became blocked.
class PathWalker {
 public:
  void start(Entity& entity, std::vector<Cell> path);
  void stop(Entity& entity);
  // Advances by `seconds`; returns whether the entity is still walking.
  bool step(Entity& entity, ServerWorld& world, double seconds);
  bool walking() const { return !path_.empty(); }
  Cell goal() const { return path_.empty() ? Cell{} : path_.back(); }

 private:
  void announce(Entity& entity) const;

  std::deque<Cell> path_;
  double progress_ = 0.0;
};

}  // namespace tessera

#include "server/ServerWorld.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "server/PathFinder.hpp"
#include "server/WorldMap.hpp"
#include "world/Entity.hpp"
#include "world/GridManager.hpp"
#include "world/MovementManager.hpp"
#include "world/WorldTile.hpp"

namespace tessera {

ServerWorld::ServerWorld(Game& game, const WorldMap& map, PathFinder& paths) : game_(game), map_(map), paths_(paths) {}

ServerWorld* ServerWorld::of(Game& game) { return game.findService<ServerWorld>(); }

GridManager* ServerWorld::grid() const { return grid_.get(); }

void ServerWorld::buildTiles() {
  GameObject& owner = game_.scene().CreateObject("Grid");
  GridManager& grid = owner.AddComponent<GridManager>();
  grid_ = Ref<GridManager>(&grid);
  grid.ResizeNodes(map_.width(), map_.height());
  Cell min = map_.minCell();
  for (std::int32_t y = 0; y < map_.height(); ++y) {
    for (std::int32_t x = 0; x < map_.width(); ++x) {
      Cell c{min.x + x, min.y + y};
      WorldTile& tile = grid.CreateTile(c, x, y);
      tile.walkable = map_.isWalkable(c);
      tile.flags = static_cast<eZoneType>(map_.zoneFlags(c));
    }
  }
  for (const auto& tile : grid.unsortedNodes()) {
    for (Cell d : WorldMap::kNeighbourOffsets) {
      if (WorldTile* n = grid.TileAt({tile->cellX + d.x, tile->cellY + d.y})) tile->myNeighbours.push_back(n);
    }
  }
}

WorldTile* ServerWorld::tileAt(Cell cell) const {
  GridManager* g = grid_.get();
  return g != nullptr ? g->TileAt(cell) : nullptr;
}

Cell ServerWorld::cellOf(const Entity& entity) { return Cell::Of(entity.position2D()); }

void ServerWorld::place(Entity& entity, Cell cell) {
  Vector2 c = cell.center();
  entity.transform().setPosition(Vector3(c.x, c.y, 0.0f));
  WorldTile* tile = tileAt(cell);
  if (entity.currentWorldTile == tile && tile != nullptr) return;
  lift(entity);
  if (tile != nullptr) tile->AddEntity(entity);
}

void ServerWorld::lift(Entity& entity) {
  if (entity.currentWorldTile != nullptr) entity.currentWorldTile->RemoveEntity(entity);
  entity.currentWorldTile = nullptr;
}

bool ServerWorld::blockedByCreature(Cell cell, const Entity* self) const {
  WorldTile* tile = tileAt(cell);
  if (tile == nullptr) return true;
  for (const Ref<Entity>& r : tile->entities) {
    Entity* e = r.get();
    if (e == nullptr || e == self || e->health() <= 0 || e->IsHidden()) continue;
    if (e->isMonster() || e->isNpc()) return true;
  }
  return false;
}

Cell ServerWorld::randomWalkableNear(Cell around, int radius, int tries) const {
  Random& random = game_.random();
  for (int i = 0; i < tries && radius > 0; ++i) {
    Cell c{around.x + random.Range(-radius, radius + 1), around.y + random.Range(-radius, radius + 1)};
    if (c.distance(around) <= radius && map_.isWalkable(c) && !blockedByCreature(c, nullptr)) return c;
  }
  return around;
}

std::vector<Cell> ServerWorld::pathFor(const Entity& walker, Cell goal, bool goalMayBeBlocked) const {
  PathResult result = paths_.find(
      cellOf(walker), goal, [this, &walker](Cell c) { return blockedByCreature(c, &walker); },
      PathFinder::kDefaultBudget, goalMayBeBlocked);
  if (result.status != PathStatus::Found) return {};
  return std::move(result.cells);
}

void PathWalker::start(Entity& entity, std::vector<Cell> path) {
  // A new path through the cell being stepped into keeps the step's progress: a client that
  // repeats its destination faster than a step takes must not hold the walker in place.
  bool sameStep = !path_.empty() && !path.empty() && path_.front() == path.front();
  path_.assign(path.begin(), path.end());
  if (!sameStep) progress_ = 0.0;
  if (path_.empty()) return;
  if (MovementManager* m = entity.movementManager.get()) m->setActualDestination(path_.back().center());
  announce(entity);
}

void PathWalker::stop(Entity& entity) {
  path_.clear();
  progress_ = 0.0;
  if (MovementManager* m = entity.movementManager.get()) m->FinishAndResetMovement();
}

void PathWalker::announce(Entity& entity) const {
  if (MovementManager* m = entity.movementManager.get(); m != nullptr && !path_.empty()) {
    m->setNextPosition(path_.front().center());
  }
}

bool PathWalker::step(Entity& entity, ServerWorld& world, double seconds) {
  if (path_.empty()) return false;
  progress_ += static_cast<double>(entity.speed()) * seconds;
  while (progress_ >= 1.0 && !path_.empty()) {
    Cell next = path_.front();
    if (world.blockedByCreature(next, &entity)) {
      stop(entity);
      return false;
    }
    path_.pop_front();
    progress_ -= 1.0;
    world.place(entity, next);
    announce(entity);
  }
  if (path_.empty()) progress_ = 0.0;
  return !path_.empty();
}

}  // namespace tessera

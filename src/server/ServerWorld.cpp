/*
 * Turns the loaded map into live tiles and moves entities across them. buildTiles must run first,
 * since it creates the grid that tileAt, place and the blocking test all read. A walk starts with
 * pathFor, which searches around creatures standing in the way; its cells go to a PathWalker,
 * whose step turns elapsed time into cells and calls place for each one reached. Blocking is
 * tested again at that moment, because creatures may have moved since the search.
 */
#include "server/ServerWorld.hpp"

#include <algorithm>
#include <cmath>

#include "engine/BoxCollider2D.hpp"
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
#include "world/ZoneType.hpp"

namespace tessera {

ServerWorld::ServerWorld(Game& game, const WorldMap& map, PathFinder& paths) : game_(game), map_(map), paths_(paths) {}

ServerWorld* ServerWorld::of(Game& game) { return game.findService<ServerWorld>(); }

GridManager* ServerWorld::grid() const { return grid_.get(); }

// Meant to run once per game: each call creates another grid object and another set of zone areas.
void ServerWorld::buildTiles() {
  GameObject& owner = game_.scene().CreateObject("Grid");
  GridManager& grid = owner.AddComponent<GridManager>();
  grid_ = Ref<GridManager>(&grid);
  grid.ResizeNodes(map_.width(), map_.height());
  Cell min = map_.minCell();
  for (std::int32_t y = 0; y < map_.height(); ++y) {
    for (std::int32_t x = 0; x < map_.width(); ++x) {
      // A tile gets both its world cell and its zero-based grid index. With minCell (-10, -5),
      // index (0, 0) is cell (-10, -5) and index (3, 2) is cell (-7, -3).
      Cell c{min.x + x, min.y + y};
      WorldTile& tile = grid.CreateTile(c, x, y);
      tile.walkable = map_.isWalkable(c);
    }
  }
  buildZones(grid);
  // Linking needs a second pass: while the tiles are being created, those above and to the right
  // do not exist yet. Cells on the map's edge simply get fewer neighbours.
  for (const auto& tile : grid.unsortedNodes()) {
    for (Cell d : WorldMap::kNeighbourOffsets) {
      if (WorldTile* n = grid.TileAt({tile->cellX + d.x, tile->cellY + d.y})) tile->myNeighbours.push_back(n);
    }
  }
}

// Each zone of the map becomes a ZoneType area in the scene, and the areas give the tiles their
// flags: a tile carries every flag of every area that holds its point.
void ServerWorld::buildZones(GridManager& grid) {
  for (const ZoneSetup& z : map_.zones()) {
    GameObject& o = game_.scene().CreateObject(z.name.empty() ? z.type : z.name);
    // The box is centred on its object, so an area from (2, 4) to (6, 10) becomes position (4, 7)
    // with size (4, 6).
    Vector2 mid = (z.areaMin + z.areaMax) * 0.5f;
    o.transform().setPosition(Vector3(mid.x, mid.y, 0.0f));
    auto& box = o.AddComponent<BoxCollider2D>();
    box.isTrigger = true;
    box.size = z.areaMax - z.areaMin;
    auto& zone = o.AddComponent<ZoneType>();
    zone.flag = static_cast<eZoneType>(z.mask);
    zone.colliderPvp = Ref<Collider2D>(static_cast<Collider2D&>(box));
    // The area is an outline to test points against, not a body that meets the walkers: kept
    // out of the physics step, where a village-sized trigger would touch everyone in it.
    box.setEnabled(false);
  }
  // Goes through all ZoneType objects in the scene, so a zone that was there before this call
  // marks tiles as well.
  for (ZoneType* zone : game_.scene().FindObjectsOfType<ZoneType>()) {
    const Collider2D* area = zone->colliderPvp.get();
    if (area == nullptr) continue;
    const Rect b = area->bounds();
    // Only the cells under the area's bounds, within the map, can be inside it.
    const Cell lo = map_.minCell();
    // On a map whose x runs from -10 to 9, an area from -3.5 to 12.2 is scanned from -4 to 9. The
    // scan is only a first cut; WorldTileInZone decides for each tile.
    const auto clampX = [&](float v) { return static_cast<std::int32_t>(std::clamp<double>(std::floor(v), lo.x, lo.x + map_.width() - 1)); };
    const auto clampY = [&](float v) { return static_cast<std::int32_t>(std::clamp<double>(std::floor(v), lo.y, lo.y + map_.height() - 1)); };
    for (std::int32_t y = clampY(b.y); y <= clampY(b.yMax()); ++y) {
      for (std::int32_t x = clampX(b.x); x <= clampX(b.xMax()); ++x) {
        WorldTile* tile = grid.TileAt({x, y});
        if (tile != nullptr && zone->WorldTileInZone(*tile)) tile->flags = tile->flags | zone->flag;
      }
    }
  }
}

WorldTile* ServerWorld::tileAt(Cell cell) const {
  GridManager* g = grid_.get();
  return g != nullptr ? g->TileAt(cell) : nullptr;
}

Cell ServerWorld::cellOf(const Entity& entity) { return Cell::Of(entity.position2D()); }

// The position is set even when the entity stays on its tile, but then the tile membership is left
// untouched, so the entity is not added again. On a cell without a tile the entity ends up on
// none.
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

// A cell off the map counts as blocked. Players, hidden entities and the dead do not block, and
// neither does walkability matter here; callers check that separately.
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

// Draws come from a square and the distance test cuts it to a diamond: with radius 3, offset (2,
// 2) is 4 away and is rejected. The fallback cell is returned unchecked, so it may itself be
// blocked.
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
  // cells is a member of a local object, so a plain return would copy the vector; the move avoids
  // that.
  return std::move(result.cells);
}

void PathWalker::start(Entity& entity, std::vector<Cell> path) {
  // A new path through the cell being stepped into keeps the step's progress: a client that
  // repeats its destination faster than a step takes must not hold the walker in place.
  bool sameStep = !path_.empty() && !path.empty() && path_.front() == path.front();
  // sameStep has to be worked out before this line replaces the old path.
  path_.assign(path.begin(), path.end());
  if (!sameStep) progress_ = 0.0;
  if (path_.empty()) return;
  if (MovementManager* m = entity.movementManager.get()) m->setActualDestination(path_.back().center());
  announce(entity);
}

void PathWalker::stop(Entity& entity) {
  path_.clear();
  progress_ = 0.0;
  // Tells the movement manager as well, so it does not keep heading for the abandoned destination.
  if (MovementManager* m = entity.movementManager.get()) m->FinishAndResetMovement();
}

void PathWalker::announce(Entity& entity) const {
  if (MovementManager* m = entity.movementManager.get(); m != nullptr && !path_.empty()) {
    m->setNextPosition(path_.front().center());
  }
}

// Each cell costs 1.0 of progress. At speed 5, a step of 0.5 seconds adds 2.5: two cells are
// entered and 0.5 carries over to the next call.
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
  // Leftover progress is dropped at the goal, otherwise the next walk would begin with a head
  // start.
  if (path_.empty()) progress_ = 0.0;
  return !path_.empty();
}

}  // namespace tessera

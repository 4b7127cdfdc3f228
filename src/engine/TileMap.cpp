/*
 * Keeps tiles in a hash map keyed by cell and works out their bounding box only when asked. Edits
 * just mark the box dirty, and the next cellBounds() rescans every tile once.
 */
#include "engine/TileMap.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/Transform.hpp"

namespace tessera {

const Tile* TileMap::GetTile(Cell cell) const {
  auto it = tiles_.find(cell);
  return it == tiles_.end() ? nullptr : &it->second;
}

void TileMap::SetTile(Cell cell, Tile tile) {
  tiles_[cell] = std::move(tile);
  boundsDirty_ = true;
}

bool TileMap::ClearTile(Cell cell) {
  if (tiles_.erase(cell) == 0) return false;
  boundsDirty_ = true;
  return true;
}

void TileMap::ClearAllTiles() {
  tiles_.clear();
  boundsDirty_ = true;
}

TileMap::CellBounds TileMap::cellBounds() const {
  if (!boundsDirty_) return bounds_;
  boundsDirty_ = false;
  bounds_ = {};
  if (tiles_.empty()) return bounds_;
  // Seeded from a real tile; starting at zero would stretch a map holding only (5, 5) back to the
  // origin.
  auto first = tiles_.begin()->first;
  Cell lo = first, hi = first;
  for (const auto& [cell, tile] : tiles_) {
    lo = {std::min(lo.x, cell.x), std::min(lo.y, cell.y)};
    hi = {std::max(hi.x, cell.x), std::max(hi.y, cell.y)};
  }
  // A tile on the last representable cell keeps a closed upper edge rather than overflowing.
  auto next = [](std::int32_t v) { return v == INT32_MAX ? v : v + 1; };
  // Tiles at (0, 0) and (2, 1) give min (0, 0) and max (3, 2).
  bounds_ = {lo, {next(hi.x), next(hi.y)}};
  return bounds_;
}

// Only the object's position is subtracted; its rotation and scale play no part, here or in
// CellCenterWorld.
Cell TileMap::WorldToCell(Vector2 world) const {
  Vector3 origin = transform().position();
  return Cell::Of({world.x - origin.x, world.y - origin.y});
}

Vector2 TileMap::CellCenterWorld(Cell cell) const {
  Vector3 origin = transform().position();
  Vector2 c = cell.center();
  return {c.x + origin.x, c.y + origin.y};
}

}  // namespace tessera

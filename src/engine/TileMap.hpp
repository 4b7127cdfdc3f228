#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/Cell.hpp"
#include "engine/Component.hpp"
#include "engine/Tile.hpp"

namespace tessera {

// One layer of tiles on the cell grid (a floor, an obstacle layer). A scene holds as many as it
// likes; cells are counted from the map object's position.
class TileMap : public Component {
 public:
  // The smallest box of cells holding every tile: [min, max) on both axes, empty for an empty map.
  struct CellBounds {
    Cell min;
    Cell max;
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    bool operator==(const CellBounds&) const = default;
  };

  std::string layerName;
  std::int32_t sortingOrder = 0;

  const Tile* GetTile(Cell cell) const;
  bool HasTile(Cell cell) const { return GetTile(cell) != nullptr; }
  void SetTile(Cell cell, Tile tile);
  // True when the cell held a tile.
  bool ClearTile(Cell cell);
  void ClearAllTiles();
  std::size_t tileCount() const { return tiles_.size(); }
  CellBounds cellBounds() const;

  Cell WorldToCell(Vector2 world) const;
  Vector2 CellCenterWorld(Cell cell) const;

  template <class Fn>
  void ForEachTile(Fn&& fn) const {
    for (const auto& [cell, tile] : tiles_) fn(cell, tile);
  }

 private:
  std::unordered_map<Cell, Tile, CellHash> tiles_;
  mutable CellBounds bounds_{};
  mutable bool boundsDirty_ = false;
};

}  // namespace tessera

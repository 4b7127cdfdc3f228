/*
 * Owns the tiles of a scene and finds them by cell or by grid index. CreateTile keeps each tile in
 * an owning list and files plain pointers to it by cell and, where the index fits, in the node
 * table. ResizeNodes has to come before the tiles are made: it blanks the node table, and
 * CreateTile skips an index that lies outside it. Look-ups by cell go through a dense table,
 * rebuilt from the hash map on the first look-up after a tile is added.
 */
#include "world/GridManager.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Game.hpp"
#include "engine/TileMap.hpp"
#include "world/Utils.hpp"
#include "world/WorldRegistry.hpp"
#include "world/WorldTile.hpp"

namespace tessera {

GridManager* GridManager::singleton() {
  Game* game = Game::currentOrNull();
  return game == nullptr ? nullptr : WorldRegistry::of(*game).gridManager.get();
}

void GridManager::Start() { WorldRegistry::of(game()).gridManager = Ref<GridManager>(*this); }

Vector2 GridManager::WorldToCellCenterClient(Vector2 position) {
  Cell c = Utils::CellOf(position);
  return {static_cast<float>(c.x) + middle.x, static_cast<float>(c.y) + middle.y};
}

WorldTile& GridManager::CreateTile(Cell cell, std::int32_t gridX, std::int32_t gridY) {
  auto tile = std::make_unique<WorldTile>();
  tile->cellX = cell.x;
  tile->cellY = cell.y;
  tile->gridX = gridX;
  tile->gridY = gridY;
  tile->worldPosition = cell.center();
  WorldTile& ref = *tile;
  // Moving the pointer leaves the tile where it is on the heap, so the references filed below stay
  // valid as the list grows.
  unsortedNodes_.push_back(std::move(tile));
  // A second tile on the same cell takes over the look-up, while the first stays in the owning
  // list.
  dicWorldTiles_[cell] = &ref;
  tableStale_ = true;
  if (auto index = NodeIndex(gridX, gridY)) nodes_[*index] = &ref;
  return ref;
}

void GridManager::ResizeNodes(std::int32_t sizeX, std::int32_t sizeY) {
  gridSizeX = sizeX > 0 ? sizeX : 0;
  gridSizeY = sizeY > 0 ? sizeY : 0;
  nodes_.assign(static_cast<std::size_t>(gridSizeX) * static_cast<std::size_t>(gridSizeY), nullptr);
}

WorldTile* GridManager::TileAt(Cell cell) const {
  if (tableStale_) BuildCellTable();
  if (!cellTable_.empty()) {
    // Unsigned differences: a cell left of or above the box wraps to a large value and misses.
    const std::uint32_t x = static_cast<std::uint32_t>(cell.x) - static_cast<std::uint32_t>(tableMin_.x);
    const std::uint32_t y = static_cast<std::uint32_t>(cell.y) - static_cast<std::uint32_t>(tableMin_.y);
    if (x >= static_cast<std::uint32_t>(tableWidth_) || y >= static_cast<std::uint32_t>(tableHeight_)) return nullptr;
    return cellTable_[static_cast<std::size_t>(y) * static_cast<std::size_t>(tableWidth_) + x];
  }
  // Reached when there are no tiles or when their box was too large for the table.
  auto it = dicWorldTiles_.find(cell);
  return it == dicWorldTiles_.end() ? nullptr : it->second;
}

void GridManager::BuildCellTable() const {
  // Cleared before the early returns, so an oversized box is not measured again on each look-up.
  tableStale_ = false;
  cellTable_.clear();
  tableWidth_ = tableHeight_ = 0;
  if (dicWorldTiles_.empty()) return;
  std::int64_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
  for (const auto& [cell, tile] : dicWorldTiles_) {
    minX = std::min<std::int64_t>(minX, cell.x);
    minY = std::min<std::int64_t>(minY, cell.y);
    maxX = std::max<std::int64_t>(maxX, cell.x);
    maxY = std::max<std::int64_t>(maxY, cell.y);
  }
  const std::int64_t width = maxX - minX + 1, height = maxY - minY + 1;
  // A box of 2048 by 2048 is exactly the limit and still gets a table.
  if (width * height > static_cast<std::int64_t>(kMaxCellTable)) return;
  tableMin_ = {static_cast<std::int32_t>(minX), static_cast<std::int32_t>(minY)};
  tableWidth_ = static_cast<std::int32_t>(width);
  tableHeight_ = static_cast<std::int32_t>(height);
  cellTable_.assign(static_cast<std::size_t>(width * height), nullptr);
  for (const auto& [cell, tile] : dicWorldTiles_) {
    // Row by row: with the box starting at (-2, 3) and 5 wide, cell (0, 4) lands at 1 * 5 + 2 = 7.
    // Cells without a tile stay null.
    cellTable_[static_cast<std::size_t>((cell.y - minY) * width + (cell.x - minX))] = tile;
  }
}

WorldTile* GridManager::NodeAt(std::int32_t gridX, std::int32_t gridY) const {
  auto index = NodeIndex(gridX, gridY);
  return index ? nodes_[*index] : nullptr;
}

// gridSizeX and gridSizeY are public and may be set without ResizeNodes, so the table's own size
// is the last word on what can be indexed.
std::optional<std::size_t> GridManager::NodeIndex(std::int32_t gridX, std::int32_t gridY) const {
  if (gridX < 0 || gridX >= gridSizeX || gridY < 0 || gridY >= gridSizeY) return std::nullopt;
  // Column by column: with gridSizeY at 10, node (2, 3) is entry 23.
  const std::size_t index =
      static_cast<std::size_t>(gridX) * static_cast<std::size_t>(gridSizeY) + static_cast<std::size_t>(gridY);
  if (index >= nodes_.size()) return std::nullopt;
  return index;
}

bool GridManager::ObstacleAt(Cell cell) const {
  for (const Ref<TileMap>& layer : obstacleLayers) {
    if (layer && layer->HasTile(cell)) return true;
  }
  return false;
}

}  // namespace tessera

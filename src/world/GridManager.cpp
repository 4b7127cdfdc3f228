#include "world/GridManager.hpp"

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
  unsortedNodes_.push_back(std::move(tile));
  dicWorldTiles_[cell] = &ref;
  if (auto index = NodeIndex(gridX, gridY)) nodes_[*index] = &ref;
  return ref;
}

void GridManager::ResizeNodes(std::int32_t sizeX, std::int32_t sizeY) {
  gridSizeX = sizeX > 0 ? sizeX : 0;
  gridSizeY = sizeY > 0 ? sizeY : 0;
  nodes_.assign(static_cast<std::size_t>(gridSizeX) * static_cast<std::size_t>(gridSizeY), nullptr);
}

WorldTile* GridManager::TileAt(Cell cell) const {
  auto it = dicWorldTiles_.find(cell);
  return it == dicWorldTiles_.end() ? nullptr : it->second;
}

WorldTile* GridManager::NodeAt(std::int32_t gridX, std::int32_t gridY) const {
  auto index = NodeIndex(gridX, gridY);
  return index ? nodes_[*index] : nullptr;
}

// gridSizeX and gridSizeY are public and may be set without ResizeNodes, so the table's own size
// is the last word on what can be indexed.
std::optional<std::size_t> GridManager::NodeIndex(std::int32_t gridX, std::int32_t gridY) const {
  if (gridX < 0 || gridX >= gridSizeX || gridY < 0 || gridY >= gridSizeY) return std::nullopt;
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

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/Cell.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"
#include "engine/Vector3.hpp"

namespace tessera {

class GameObject;
class TileMap;
struct ObjectTemplate;
class WorldTile;

// The grid owner of a world scene: its tile layers and, on the server, its tiles. Registers
// itself as the scene's singleton when it starts.
class GridManager : public Component {
 public:
  static constexpr Vector3 middle{0.5f, 0.5f, 0.0f};

  Ref<TileMap> floor;
  std::vector<Ref<TileMap>> obstacleLayers;
  Ref<GameObject> gridNode;
  const ObjectTemplate* nodePrefab = nullptr;
  std::int32_t scanStartX = -10000;
  std::int32_t scanStartY = -10000;
  std::int32_t scanFinishX = 10000;
  std::int32_t scanFinishY = 10000;
  std::int32_t gridSizeX = 0;
  std::int32_t gridSizeY = 0;
  std::int32_t gridBoundX = 0;
  std::int32_t gridBoundY = 0;

  // The grid registered in the current Game, or nullptr.
  static GridManager* singleton();

  static Vector2 WorldToCellCenterClient(Vector2 position);

  // Tile model (server): tiles are owned here, in creation order.
  WorldTile& CreateTile(Cell cell, std::int32_t gridX, std::int32_t gridY);
  WorldTile* TileAt(Cell cell) const;
  WorldTile* NodeAt(std::int32_t gridX, std::int32_t gridY) const;
  void ResizeNodes(std::int32_t sizeX, std::int32_t sizeY);
  const std::vector<std::unique_ptr<WorldTile>>& unsortedNodes() const { return unsortedNodes_; }

  // True when any obstacle layer has a tile on the cell.
  bool ObstacleAt(Cell cell) const;

 protected:
  void Start() override;

 private:
  std::optional<std::size_t> NodeIndex(std::int32_t gridX, std::int32_t gridY) const;  // none outside the table
  void BuildCellTable() const;

  std::vector<std::unique_ptr<WorldTile>> unsortedNodes_;
  std::vector<WorldTile*> nodes_;  // gridX * gridSizeY + gridY
  std::unordered_map<Cell, WorldTile*, CellHash> dicWorldTiles_;
  // The tiles by cell once more, as one table over the box they cover: path searches and
  // steps look tiles up many thousand times a tick. Built on the first look-up after a tile
  // was made; a box too large for a table (tiles scattered far apart) keeps to the hash map.
  static constexpr std::size_t kMaxCellTable = std::size_t{1} << 22;
  mutable std::vector<WorldTile*> cellTable_;
  mutable Cell tableMin_{0, 0};
  mutable std::int32_t tableWidth_ = 0, tableHeight_ = 0;
  mutable bool tableStale_ = true;
};

}  // namespace tessera

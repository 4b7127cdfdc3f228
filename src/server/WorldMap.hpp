#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Cell.hpp"
#include "engine/Vector2.hpp"
#include "server/WorldObjectSetups.hpp"
#include "server/MapPoint.hpp"
#include "server/TiledMap.hpp"

namespace tessera {

// The server's view of a map in game coordinates (cell (x, y), y up): which cells can be walked,
// the zone flags of each cell, and the placed points. Conversion from Tiled (y down) is
// world y = map height - Tiled y / tile height, so Tiled row r is cell row (height - 1 - r);
// see docs/maps.md.
class WorldMap {
 public:
  // Neighbours in the order every search and range query follows: up, right, down, left.
  static constexpr std::array<Cell, 4> kNeighbourOffsets = {Cell{0, 1}, Cell{1, 0}, Cell{0, -1}, Cell{-1, 0}};

  static WorldMap Build(const TiledMap& map, std::string_view source);
  static WorldMap LoadFile(const std::filesystem::path& path);

  Cell minCell() const { return min_; }
  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  bool contains(Cell c) const;
  bool isWalkable(Cell c) const { return contains(c) && walkable_[index(c)] != 0; }
  std::uint32_t zoneFlags(Cell c) const { return contains(c) ? flags_[index(c)] : 0; }
  std::size_t walkableCount() const;
  // Row-major index of a contained cell, for per-cell tables of the same size.
  std::size_t index(Cell c) const {
    return static_cast<std::size_t>(c.y - min_.y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(c.x - min_.x);
  }
  std::size_t cellCount() const { return walkable_.size(); }

  const std::vector<MapPoint>& startPoints() const { return starts_; }
  const std::vector<MapPoint>& respawnPoints() const { return respawns_; }
  const std::vector<MapPoint>& monsterSpawns() const { return monsters_; }
  const std::vector<MapPoint>& npcSpawns() const { return npcs_; }
  const std::vector<MapPoint>& chestSpawns() const { return chests_; }
  // Objects of other types (doors, teleporters, decorations), for the game to read.
  const std::vector<MapPoint>& otherObjects() const { return others_; }
  // The zone areas in map order; the server's ZoneType areas are made from them.
  const std::vector<ZoneSetup>& zones() const { return zones_; }
  // The doors, teleporters, item spawns and rifts among them, checked.
  const WorldObjectSetups& objects() const { return objects_; }

 private:
  class Builder;

  Cell min_;
  std::int32_t width_ = 0, height_ = 0;
  std::vector<std::uint8_t> walkable_;
  std::vector<std::uint32_t> flags_;
  std::vector<MapPoint> starts_, respawns_, monsters_, npcs_, chests_, others_;
  std::vector<ZoneSetup> zones_;
  WorldObjectSetups objects_;
};

}  // namespace tessera

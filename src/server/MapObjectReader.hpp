#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/WorldObjectSetups.hpp"
#include "server/MapPoint.hpp"

namespace tessera {

class WorldMap;

// Reads the world objects of a map (doors, teleporters, item spawns, rifts, respawn points,
// bosses, random chests and monsters) from its placed
// objects and checks each field; a malformed object throws MapLoadError naming the file, the
// object and the field. Objects of other types are left alone.
class MapObjectReader {
 public:
  static constexpr std::int32_t kMaxLevel = 1000;
  static constexpr std::int32_t kMaxRiftMonsters = 1000;
  static constexpr std::int32_t kMaxRiftAlive = 50;
  static constexpr std::size_t kMaxText = 200;
  static constexpr double kMaxSeconds = 86400.0;
  static constexpr std::int32_t kMaxAtOnce = 50;

  MapObjectReader(const WorldMap& map, std::string source);

  // `all` is every placed object of the map (references may name any of them); `candidates`
  // are the ones not claimed by the map itself.
  WorldObjectSetups read(const std::vector<const MapPoint*>& all, const std::vector<MapPoint>& candidates);

  // The cells whose centre lies in the object's area (its own cell for a point).
  static std::vector<Cell> CoveredCells(const MapPoint& p);

 private:
  DoorSetup door(const MapPoint& p, bool exit);
  TeleporterSetup teleporter(const MapPoint& p);
  ItemSpawnSetup itemSpawn(const MapPoint& p);
  RiftSetup rift(const MapPoint& p);
  RespawnerSetup respawner(const MapPoint& p);
  BossSetup boss(const MapPoint& p);
  RandomChestSetup randomChests(const MapPoint& p);
  RandomMonsterSetup randomMonsters(const MapPoint& p);
  void checkSpawn(const MapPoint& p);
  std::vector<Cell> areaCells(const MapPoint& p);
  std::vector<std::string> names(const MapPoint& p, std::string_view field, bool required);
  void checkDestinations(const WorldObjectSetups& out);

  std::vector<Cell> walkableCells(const MapPoint& p);
  Cell reference(const MapPoint& p, std::string_view field);
  std::string itemName(const MapPoint& p, std::string_view field, bool required);
  std::string skillName(const MapPoint& p, std::string_view field);
  std::string text(const MapPoint& p, std::string_view field, bool required);
  std::int32_t integer(const MapPoint& p, std::string_view field, std::int32_t min, std::int32_t max, std::int32_t fallback);
  double seconds(const MapPoint& p, std::string_view field, double fallback);
  bool flag(const MapPoint& p, std::string_view field);
  [[noreturn]] void fail(const MapPoint& p, std::string_view field, const std::string& what) const;

  const WorldMap& map_;
  std::string source_;
  std::unordered_map<std::int64_t, const MapPoint*> byId_;
};

}  // namespace tessera

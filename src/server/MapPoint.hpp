#pragma once

#include <string>

#include "engine/Cell.hpp"
#include "engine/Vector2.hpp"
#include "server/TiledMap.hpp"

namespace tessera {

// A placed object of the map in game coordinates: a start or respawn point, a spawn of a monster,
// an NPC or a chest, or another object the game reads later (doors, teleporters).
struct MapPoint {
  std::int64_t id = 0;  // the object's id in the map
  std::string type;
  std::string name;
  Vector2 position;  // world units, y up
  Cell cell;
  Vector2 size;      // world units; zero for a point
  TiledProperties properties;

  // The property as text, or `fallback` when it is missing or not a string.
  std::string text(std::string_view key, std::string_view fallback = {}) const;
  // The property as an integer, or `fallback` when it is missing or not an integer.
  std::int64_t integer(std::string_view key, std::int64_t fallback = 0) const;
  double number(std::string_view key, double fallback = 0) const;
  bool has(std::string_view key) const { return properties.find(key) != properties.end(); }
};

}  // namespace tessera

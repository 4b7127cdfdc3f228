#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Cell.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

// The world objects a map places, read and checked once when the map loads (see docs/maps.md).
// Items and skills are named as in the catalogues; empty names ask for nothing.

struct DoorSetup {
  std::string name;
  std::vector<Cell> cells;
  Cell destination;
  std::string key;
  std::int32_t levelMin = 0;
  bool consumeKey = false;
  bool inCombatOk = false;
  bool onlyVIP = false;
  bool exit = false;  // a DoorTimer: key and level only
};

struct TeleporterSetup {
  std::string name;
  std::vector<Cell> cells;
  Cell destination;
  std::string buff;
  std::string key;
  std::int32_t levelMin = 0;
  bool honorChecked = false;
  std::int32_t minimumHonor = 0;
  std::string errorString;
};

struct ItemSpawnSetup {
  std::string name;
  Cell cell;
  std::string item;
  std::int32_t amount = 1;
  double respawn = 60.0;
};

struct RiftSetup {
  std::string name;
  std::vector<Cell> arena;  // walkable cells of its area: where its monsters appear
  Vector2 areaMin, areaMax;  // its area in world units, for counting the players inside
  Cell altar;                // stepping here starts it
  std::string monster;
  std::int32_t level = 1;
  std::int32_t total = 20;
  std::int32_t alive = 5;
  std::string golem;
  std::string boss;
  double cooldown = 120.0;
  std::int32_t playersMin = 1;
};

struct WorldObjectSetups {
  std::vector<DoorSetup> doors;
  std::vector<TeleporterSetup> teleporters;
  std::vector<ItemSpawnSetup> itemSpawns;
  std::vector<RiftSetup> rifts;
};

}  // namespace tessera

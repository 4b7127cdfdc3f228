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

// A zone area: every tile whose point lies inside carries `mask` (see ZoneType).
struct ZoneSetup {
  std::string name;
  std::string type;  // Zone, SafeZone, OpenPVPZone or PvpGuildZone
  std::uint32_t mask = 0;
  Vector2 areaMin, areaMax;  // world units
};

// A respawn point: dead players of the level band come back here.
struct RespawnerSetup {
  std::string name;
  Cell cell;
  std::int32_t levelMin = 0;
  std::int32_t levelMax = -1;  // no upper bound
};

// A boss that rises on its spot at start and again a random time after each death.
struct BossSetup {
  std::string name;     // the object's name: how the world calls it in announcements
  std::string monster;  // its template (and its look)
  Cell cell;
  std::int32_t level = 20;
  std::int32_t groupSize = 1;        // players it is made for
  std::int32_t timerCombat = 30;     // seconds out of a fight before it recovers; 0 = never
  std::int32_t respawnMin = 600;     // seconds
  std::int32_t respawnMax = 900;
  std::string message;               // told to everyone when it rises
  std::string add;                   // the monster it calls in while fighting
  std::int32_t maxAdds = 0;
  double addEvery = 5.0;
  float lootPct = 0.0f;              // extra chance of each of its drops
};

// Chests that appear one at a time at random cells of an area, each a while after the last
// was opened.
struct RandomChestSetup {
  std::string name;
  std::vector<Cell> cells;
  std::string chest;
  std::vector<std::string> rareChests;
  float rareChance = 0.0f;
  std::int32_t level = 1;
  double timer = 300.0;
};

// Monsters that wander in at random cells of an area, a few at a time, topped up now and then;
// they come once and do not respawn.
struct RandomMonsterSetup {
  std::string name;
  std::vector<Cell> cells;
  std::vector<std::string> monsters;
  std::int32_t nbSpawn = 3;
  std::int32_t level = 1;
  double timer = 60.0;
};

struct WorldObjectSetups {
  std::vector<DoorSetup> doors;
  std::vector<TeleporterSetup> teleporters;
  std::vector<ItemSpawnSetup> itemSpawns;
  std::vector<RiftSetup> rifts;
  std::vector<RespawnerSetup> respawners;
  std::vector<BossSetup> bosses;
  std::vector<RandomChestSetup> randomChests;
  std::vector<RandomMonsterSetup> randomMonsters;
};

}  // namespace tessera

/*
 * Checks how objects drawn on a Tiled map turn into the doors, teleporters, spawns, areas and
 * zones of a WorldMap, or into an error that names the culprit. The tests start from World, push
 * objects onto it and run the result through Build, which parses the map text and then builds the
 * world from it. Tiled counts rows from the top and the game from the bottom, so on this map of
 * four rows a Tiled row ty is cell row 3 - ty. Positions go in as Tiled tiles and are checked as
 * game cells.
 */
#include "server/MapObjectReader.hpp"

#include <gtest/gtest.h>

#include "server/MapLoader.hpp"
#include "server/WorldMap.hpp"
#include "MapFixture.hpp"

using namespace tessera;
using nlohmann::json;

namespace {

WorldMap Build(const json& m) { return WorldMap::Build(MapLoader::Parse(m.dump(), "t.tmj"), "t.tmj"); }

// One entry of an object's property list in Tiled's form. The type text counts as well as the
// value: an "object" property holds the id of another object.
json Prop(const std::string& name, const std::string& type, json value) {
  return json{{"name", name}, {"type", type}, {"value", value}};
}

// Tiled tile (tx, ty) as a one-cell rectangle, or a point at its centre.
json Object(int id, const std::string& type, int tx, int ty, json props = json::array(), bool point = false) {
  // The name is the type followed by the id, such as DoorKey2, which is the text the expected
  // errors quote.
  json o{{"id", id}, {"type", type}, {"name", type + std::to_string(id)}, {"properties", props}};
  if (point) {
    o.update({{"point", true}, {"x", tx * 32 + 16}, {"y", ty * 32 + 16}});
  } else {
    // Tile (1, 3) covers x 32 to 64 and y 96 to 128; the far edges touch the next tiles but must
    // not claim them.
    o.update({{"x", tx * 32}, {"y", ty * 32}, {"width", 32}, {"height", 32}});
  }
  return o;
}

// A 6x4 floor with a wall in the middle of the second row; start at the top-left, a
// destination point (id 9) at Tiled tile (5, 0).
json World() {
  // The wall at Tiled tile (2, 1) is cell (2, 2), and the destination at tile (5, 0) is cell (5,
  // 3); the expected values below use these cells.
  json m = MapFixture({"......", "..#...", "......", "......"});
  MapObjects(m).push_back(Object(9, "Destination", 5, 0, json::array(), true));
  return m;
}

// Gives the error text of a map that must be refused. An empty result means the map loaded, so a
// search for the message in it finds nothing and the test fails. Other exception types are let
// through.
std::string LoadError(const json& m) {
  try {
    Build(m);
  } catch (const MapLoadError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(MapObjectReader, ReadsDoorsTeleportersAndItemSpawnsInGameCells) {
  json m = World();
  json doorProps = json::array({Prop("destination", "object", 9), Prop("key", "string", "DungeonKey"),
                                Prop("consumeKey", "bool", true), Prop("level", "int", 4)});
  json door = Object(2, "DoorKey", 1, 3, doorProps);
  door["width"] = 64;  // two cells wide
  MapObjects(m).push_back(door);
  // A minimumHonor of 0 still has to switch the honour check on, so a value of 0 must not be taken
  // for an absent property.
  MapObjects(m).push_back(Object(3, "Teleporter", 4, 3,
                                 json::array({Prop("destination", "object", 9), Prop("minimumHonor", "int", 0),
                                              Prop("errorString", "string", "Murderers stay here")})));
  MapObjects(m).push_back(Object(4, "ItemSpawn", 0, 2, json::array({Prop("item", "string", "DungeonKey")}), true));
  WorldMap w = Build(m);
  const WorldObjectSetups& o = w.objects();
  ASSERT_EQ(o.doors.size(), 1u);
  EXPECT_EQ(o.doors[0].cells, (std::vector<Cell>{{1, 0}, {2, 0}})) << "Tiled's bottom row is cell row 0";
  EXPECT_EQ(o.doors[0].destination, (Cell{5, 3}));
  EXPECT_EQ(o.doors[0].key, "DungeonKey");
  EXPECT_TRUE(o.doors[0].consumeKey);
  EXPECT_EQ(o.doors[0].levelMin, 4);
  ASSERT_EQ(o.teleporters.size(), 1u);
  EXPECT_TRUE(o.teleporters[0].honorChecked);
  EXPECT_EQ(o.teleporters[0].errorString, "Murderers stay here");
  ASSERT_EQ(o.itemSpawns.size(), 1u);
  EXPECT_EQ(o.itemSpawns[0].cell, (Cell{0, 1}));
  // The object gives no amount, so this is the default.
  EXPECT_EQ(o.itemSpawns[0].amount, 1);
}

TEST(MapObjectReader, AMalformedObjectIsRefusedNamingTheObjectAndTheField) {
  struct Case {
    const char* name;
    json object;
    std::string message;  // a part of the error
  };
  // A valid destination for the cases that test another field, so a missing one does not hide the
  // fault they are about.
  auto dest = Prop("destination", "object", 9);
  // The cases put their object on Tiled tile (0, 3), which is free floor, unless the place itself
  // is the fault, as with the door and the boss on the wall tile (2, 1). Several ranges are tried
  // one step outside their limits, such as -1 for a level of 0 to 1000 or 11 for an amount of 1 to
  // 10.
  const std::vector<Case> cases = {
      {"door without destination", Object(2, "DoorKey", 0, 3), "DoorKey object 2 ('DoorKey2'): \"destination\" is missing"},
      {"destination of the wrong type", Object(2, "DoorKey", 0, 3, json::array({Prop("destination", "string", "x")})),
       "\"destination\" is a string, not an object reference"},
      {"destination naming nothing", Object(2, "DoorKey", 0, 3, json::array({Prop("destination", "object", 77)})),
       "\"destination\" names object 77, which the map does not have"},
      {"unknown key", Object(2, "DoorKey", 0, 3, json::array({dest, Prop("key", "string", "DungeonKy")})),
       "\"key\" names no item of the catalogue: \"DungeonKy\""},
      {"key used up without a key", Object(2, "DoorKey", 0, 3, json::array({dest, Prop("consumeKey", "bool", true)})),
       "\"consumeKey\" is set but the door names no \"key\""},
      {"level out of range", Object(2, "DoorKey", 0, 3, json::array({dest, Prop("level", "int", -1)})),
       "\"level\" is -1, outside 0..1000"},
      {"level as text", Object(2, "DoorTimer", 0, 3, json::array({dest, Prop("level", "string", "5")})),
       "DoorTimer object 2 ('DoorTimer2'): \"level\" is a string, not an integer"},
      {"door on a wall", Object(2, "DoorKey", 2, 1, json::array({dest})), "covers cell (2, 2), which is not walkable"},
      {"teleporter with an unknown buff", Object(3, "Teleporter", 0, 3, json::array({dest, Prop("buff", "string", "Hast")})),
       "Teleporter object 3 ('Teleporter3'): \"buff\" names no skill or buff of the catalogue: \"Hast\""},
      {"honour out of range", Object(3, "Teleporter", 0, 3, json::array({dest, Prop("minimumHonor", "int", 1000)})),
       "\"minimumHonor\" is 1000, outside -255..255"},
      {"item spawn without item", Object(4, "ItemSpawn", 0, 3), "ItemSpawn object 4 ('ItemSpawn4'): \"item\" is missing"},
      {"item spawn of too many", Object(4, "ItemSpawn", 0, 3, json::array({Prop("item", "string", "DungeonKey"), Prop("amount", "int", 11)})),
       "\"amount\" is 11, outside 1..10"},
      {"item spawn respawning at once", Object(4, "ItemSpawn", 0, 3, json::array({Prop("item", "string", "DungeonKey"), Prop("respawn", "float", 0.0)})),
       "\"respawn\" is below 1 second"},
      {"rift as a point", Object(5, "Rift", 0, 3, json::array(), true), "Rift object 5 ('Rift5') is not a rectangle"},
      {"rift without monster", Object(5, "Rift", 0, 3, json::array({Prop("altar", "object", 9)})), "\"monster\" is missing"},
      {"respawn band upside down", Object(6, "RespawnPoint", 0, 3, json::array({Prop("levelMin", "int", 10), Prop("levelMax", "int", 5)})),
       "RespawnPoint object 6 ('RespawnPoint6'): \"levelMax\" is 5, below levelMin 10"},
      {"monster spawn of too many", Object(6, "MonsterSpawn", 0, 3, json::array({Prop("count", "int", 51)})),
       "MonsterSpawn object 6 ('MonsterSpawn6'): \"count\" is 51, outside 0..50"},
      {"chest spawn level as text", Object(6, "ChestSpawn", 0, 3, json::array({Prop("level", "string", "3")})),
       "ChestSpawn object 6 ('ChestSpawn6'): \"level\" is a string, not an integer"},
      {"boss without monster", Object(7, "BossSpawn", 0, 3), "BossSpawn object 7 ('BossSpawn7'): \"monster\" is missing"},
      {"boss window upside down",
       Object(7, "BossSpawn", 0, 3, json::array({Prop("monster", "string", "Lich"), Prop("respawnMin", "int", 900), Prop("respawnMax", "int", 600)})),
       "\"respawnMax\" is 600, below respawnMin 900"},
      {"boss adds without an add", Object(7, "BossSpawn", 0, 3, json::array({Prop("monster", "string", "Lich"), Prop("maxAdds", "int", 2)})),
       "\"maxAdds\" is set but the boss names no \"add\""},
      {"boss on a wall", Object(7, "BossSpawn", 2, 1, json::array({Prop("monster", "string", "Lich")})), "covers cell (2, 2), which is not walkable"},
      {"random chests at a point", Object(8, "RandomChestManager", 0, 3, json::array({Prop("chest", "string", "WoodenChest")}), true),
       "RandomChestManager object 8 ('RandomChestManager8') is not a rectangle"},
      {"random chests without chest", Object(8, "RandomChestManager", 0, 3), "\"chest\" is missing"},
      {"rare chance without rare chests",
       Object(8, "RandomChestManager", 0, 3, json::array({Prop("chest", "string", "WoodenChest"), Prop("rareChance", "int", 20)})),
       "\"rareChance\" is set but the area names no \"rareChests\""},
      {"random monsters with an empty name",
       Object(8, "RandomMonsterManager", 0, 3, json::array({Prop("monster", "string", "Wolf||Boar")})),
       "RandomMonsterManager object 8 ('RandomMonsterManager8'): \"monster\" has an empty name"},
      {"random monsters too many at once",
       Object(8, "RandomMonsterManager", 0, 3, json::array({Prop("monster", "string", "Wolf"), Prop("nbSpawn", "int", 0)})),
       "\"nbSpawn\" is 0, outside 1..50"},
      {"random monsters every instant",
       Object(8, "RandomMonsterManager", 0, 3, json::array({Prop("monster", "string", "Wolf"), Prop("timer", "float", 0.5)})),
       "\"timer\" is below 1 second"},
      {"zone with an unknown flag", Object(8, "Zone", 0, 3, json::array({Prop("flag", "string", "Boss|Dungon")})),
       "Zone object 8 ('Zone8'): \"flag\" names an unknown zone \"Dungon\""},
      {"zone without flag", Object(8, "Zone", 0, 3), "Zone object 8 ('Zone8'): \"flag\" is missing"},
  };
  for (const Case& c : cases) {
    json m = World();
    MapObjects(m).push_back(c.object);
    // A wrongly accepted object gives an empty text, which fails both searches; the output then
    // shows which case it was.
    std::string error = LoadError(m);
    EXPECT_NE(error.find("t.tmj: "), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

TEST(MapObjectReader, ReadsBossesRandomAreasAndRespawnPointsWithTheirDefaults) {
  json m = World();
  // Both ends of the respawn window are 30: equal ends are allowed, while a maximum below the
  // minimum is refused.
  MapObjects(m).push_back(Object(2, "BossSpawn", 4, 3,
                                 json::array({Prop("monster", "string", "Lich"), Prop("respawnMin", "int", 30), Prop("respawnMax", "int", 30),
                                              Prop("add", "string", "Skeleton"), Prop("maxAdds", "int", 2), Prop("lootPct", "int", 25)})));
  // The list may have spaces around the bar, and they must not end up in the names.
  json chests = Object(3, "RandomChestManager", 0, 1, json::array({Prop("chest", "string", "WoodenChest"),
                                                                    Prop("rareChests", "string", "GoldenChest | Crate")}));
  // 96 pixels from x 0 cover cells (0, 2), (1, 2) and (2, 2). The last is the wall, so two remain.
  // An area drops such cells, while a door or a boss on one is refused.
  chests["width"] = 96;  // three cells, the middle one a wall
  MapObjects(m).push_back(chests);
  MapObjects(m).push_back(Object(4, "RandomMonsterManager", 0, 3, json::array({Prop("monster", "string", "Wolf|Boar")})));
  // Two points, one from level 5 up and one up to level 4; each leaves its other bound to the
  // default. They must come out in the order of the map's objects.
  MapObjects(m).push_back(Object(5, "RespawnPoint", 3, 3, json::array({Prop("levelMin", "int", 5)}), true));
  MapObjects(m).push_back(Object(6, "RespawnPoint", 2, 3, json::array({Prop("levelMax", "int", 4)}), true));
  WorldMap w = Build(m);
  const WorldObjectSetups& o = w.objects();
  ASSERT_EQ(o.bosses.size(), 1u);
  EXPECT_EQ(o.bosses[0].cell, (Cell{4, 0}));
  EXPECT_EQ(o.bosses[0].respawnMax, 30) << "a window of one second";
  EXPECT_EQ(o.bosses[0].level, 20);
  // The map gives whole percent, the setup holds a fraction: 25 becomes 0.25.
  EXPECT_FLOAT_EQ(o.bosses[0].lootPct, 0.25f);
  ASSERT_EQ(o.randomChests.size(), 1u);
  EXPECT_EQ(o.randomChests[0].cells, (std::vector<Cell>{{0, 2}, {1, 2}})) << "only the walkable cells of the area";
  EXPECT_EQ(o.randomChests[0].rareChests, (std::vector<std::string>{"GoldenChest", "Crate"}));
  // The default chance, which applies here because rare chests are named without a chance; the
  // opposite, a chance without rare chests, is an error.
  EXPECT_FLOAT_EQ(o.randomChests[0].rareChance, 0.1f);
  ASSERT_EQ(o.randomMonsters.size(), 1u);
  EXPECT_EQ(o.randomMonsters[0].monsters, (std::vector<std::string>{"Wolf", "Boar"}));
  EXPECT_EQ(o.randomMonsters[0].nbSpawn, 3);
  ASSERT_EQ(o.respawners.size(), 2u);
  EXPECT_EQ(o.respawners[0].levelMin, 5);
  EXPECT_EQ(o.respawners[0].levelMax, -1) << "no upper bound by default";
  EXPECT_EQ(o.respawners[1].cell, (Cell{2, 0}));
}

TEST(MapObjectReader, ADestinationOnAnotherPassageIsRefused) {
  json m = World();
  // The teleporter stands on Tiled tile (5, 0), the very tile of object 9, so it would send a
  // player to the cell it occupies itself.
  MapObjects(m).push_back(Object(2, "Teleporter", 5, 0, json::array({Prop("destination", "object", 9)})));
  EXPECT_NE(LoadError(m).find("Teleporter 'Teleporter2': \"destination\" lies on cell (5, 3), which is itself a door or teleporter"),
            std::string::npos)
      << LoadError(m);
}

TEST(MapObjectReader, ZoneMarkersGiveTheirFlagsUnlessTheyNameOthers) {
  json m = World();
  // A strip 192 pixels wide is all six columns of one Tiled row, so each marker has a cell row to
  // itself and column 0 is enough to check it.
  auto marker = [](int id, const std::string& type, int ty) {
    return json{{"id", id}, {"type", type}, {"x", 0}, {"y", ty * 32}, {"width", 192}, {"height", 32}};
  };
  MapObjects(m).push_back(marker(20, "SafeZone", 0));
  MapObjects(m).push_back(marker(21, "OpenPVPZone", 1));
  MapObjects(m).push_back(marker(22, "PvpGuildZone", 2));
  json named = marker(23, "SafeZone", 3);
  // This marker lists its flags itself, and the names joined by a bar become one mask: 64 and 16
  // make 80.
  named["properties"] = json::array({Prop("flag", "string", "Village|CantSaveHere")});
  MapObjects(m).push_back(named);
  WorldMap w = Build(m);
  EXPECT_EQ(w.zoneFlags({0, 3}), 64u);
  EXPECT_EQ(w.zoneFlags({0, 2}), 1u);
  EXPECT_EQ(w.zoneFlags({0, 1}), 1u | 32u);
  EXPECT_EQ(w.zoneFlags({0, 0}), 64u | 16u);
}

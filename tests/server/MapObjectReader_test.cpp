#include "server/MapObjectReader.hpp"

#include <gtest/gtest.h>

#include "server/MapLoader.hpp"
#include "server/WorldMap.hpp"
#include "MapFixture.hpp"

using namespace tessera;
using nlohmann::json;

namespace {

WorldMap Build(const json& m) { return WorldMap::Build(MapLoader::Parse(m.dump(), "t.tmj"), "t.tmj"); }

json Prop(const std::string& name, const std::string& type, json value) {
  return json{{"name", name}, {"type", type}, {"value", value}};
}

// Tiled tile (tx, ty) as a one-cell rectangle, or a point at its centre.
json Object(int id, const std::string& type, int tx, int ty, json props = json::array(), bool point = false) {
  json o{{"id", id}, {"type", type}, {"name", type + std::to_string(id)}, {"properties", props}};
  if (point) {
    o.update({{"point", true}, {"x", tx * 32 + 16}, {"y", ty * 32 + 16}});
  } else {
    o.update({{"x", tx * 32}, {"y", ty * 32}, {"width", 32}, {"height", 32}});
  }
  return o;
}

// A 6x4 floor with a wall in the middle of the second row; start at the top-left, a
// destination point (id 9) at Tiled tile (5, 0).
json World() {
  json m = MapFixture({"......", "..#...", "......", "......"});
  MapObjects(m).push_back(Object(9, "Destination", 5, 0, json::array(), true));
  return m;
}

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
  EXPECT_EQ(o.itemSpawns[0].amount, 1);
}

TEST(MapObjectReader, AMalformedObjectIsRefusedNamingTheObjectAndTheField) {
  struct Case {
    const char* name;
    json object;
    std::string message;  // a part of the error
  };
  auto dest = Prop("destination", "object", 9);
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
  };
  for (const Case& c : cases) {
    json m = World();
    MapObjects(m).push_back(c.object);
    std::string error = LoadError(m);
    EXPECT_NE(error.find("t.tmj: "), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

TEST(MapObjectReader, ADestinationOnAnotherPassageIsRefused) {
  json m = World();
  MapObjects(m).push_back(Object(2, "Teleporter", 5, 0, json::array({Prop("destination", "object", 9)})));
  EXPECT_NE(LoadError(m).find("Teleporter 'Teleporter2': \"destination\" lies on cell (5, 3), which is itself a door or teleporter"),
            std::string::npos)
      << LoadError(m);
}

TEST(MapObjectReader, ZoneMarkersGiveTheirFlagsUnlessTheyNameOthers) {
  json m = World();
  auto marker = [](int id, const std::string& type, int ty) {
    return json{{"id", id}, {"type", type}, {"x", 0}, {"y", ty * 32}, {"width", 192}, {"height", 32}};
  };
  MapObjects(m).push_back(marker(20, "SafeZone", 0));
  MapObjects(m).push_back(marker(21, "OpenPVPZone", 1));
  MapObjects(m).push_back(marker(22, "PvpGuildZone", 2));
  json named = marker(23, "SafeZone", 3);
  named["properties"] = json::array({Prop("flag", "string", "Village|CantSaveHere")});
  MapObjects(m).push_back(named);
  WorldMap w = Build(m);
  EXPECT_EQ(w.zoneFlags({0, 3}), 64u);
  EXPECT_EQ(w.zoneFlags({0, 2}), 1u);
  EXPECT_EQ(w.zoneFlags({0, 1}), 1u | 32u);
  EXPECT_EQ(w.zoneFlags({0, 0}), 64u | 16u);
}
